<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>It said it made changes, but its copy holds none. Look at what it wrote before you rely on it.</source>
        <translation>Он сказал, что внёс изменения, но в его копии их нет. Посмотрите, что он написал, прежде чем на это полагаться.</translation>
    </message>
    <message>
        <source>Its copy is gone, so what it did cannot be read. Nothing reached your folder.</source>
        <translation>Его копии больше нет, поэтому прочитать, что он сделал, нельзя. В вашу папку ничего не попало.</translation>
    </message>
    <message>
        <source>git could not read its copy, so what it did is not known. The copy is kept as it is.</source>
        <translation>git не смог прочитать его копию, поэтому неизвестно, что он сделал. Копия оставлена как есть.</translation>
    </message>
    <message>
        <source>It is still working. Wait for it to finish.</source>
        <translation>Он ещё работает. Подождите, пока он закончит.</translation>
    </message>
    <message>
        <source>You stopped this run.</source>
        <translation>Вы остановили этот запуск.</translation>
    </message>
    <message>
        <source>Its conversation is gone.</source>
        <translation>Его разговора больше нет.</translation>
    </message>
    <message>
        <source>It stopped responding, and the engine gave up on it.</source>
        <translation>Он перестал отвечать, и движок от него отказался.</translation>
    </message>
    <message>
        <source>The run stopped without saying how it ended.</source>
        <translation>Запуск остановился, не сказав, чем закончился.</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>Автоматизация</translation>
    </message>
    <message>
        <source>It left its branch %@: HEAD is at %@, with %lld commits the branch does not have and %lld files not committed. Nothing was handed over or thrown away — look at the copy in %@.</source>
        <translation>Он покинул свою ветку %@: HEAD на %@, с %lld коммитами, которых нет в ветке, и %lld незакоммиченными файлами. Ничего не передано и не выброшено — посмотрите копию в %@.</translation>
    </message>
    <message>
        <source>A newer run of «%@» needed the folder, so this run's session was let go. Your question here still waits: answer it once that run has finished, and the conversation goes on where it stopped.</source>
        <translation>Более новому запуску «%@» понадобилась папка, поэтому сеанс этого запуска отпущен. Ваш вопрос здесь по-прежнему ждёт: ответьте, когда тот запуск завершится, и разговор продолжится с того места, где остановился.</translation>
    </message>
</context>
</TS>
