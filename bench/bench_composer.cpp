// What the composer does on every keystroke: matching the draft against 2,000 slash
// commands, and measuring the editor's height with a 5,000-line draft. Runs under the
// offscreen platform.
#include "chat/controls/ComposerMenu.h"
#include "chat/views/composer/MessageEditor.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace orvane;

namespace {

// Each name carries i % 37 and then i, so the 2,000 names are all different yet share prefixes: i
// = 49 gives command-12-49, and 54 of them begin with command-12-.
std::vector<ClaudeSlashCommand> manyCommands()
{
    std::vector<ClaudeSlashCommand> commands;
    commands.reserve(2000);
    for (int i = 0; i < 2000; ++i)
        commands.push_back({QStringLiteral("command-%1-%2").arg(i % 37).arg(i), QStringLiteral("Does thing %1").arg(i),
                            QString(), ClaudeSlashCommandSource::Project});
    return commands;
}

void BM_SlashMatchingPerKeystroke(benchmark::State& state)
{
    const std::vector<ClaudeSlashCommand> commands = manyCommands();
    const QString typed = QStringLiteral("/command-12-");
    qsizetype length = 1;
    for (auto _ : state) {
        auto matches = ComposerMenu::matching(commands, typed.left(length));
        benchmark::DoNotOptimize(matches);
        // Steps the typed text from 1 to 12 characters and back: 11 % 12 + 1 is 12, then 12 % 12 +
        // 1 is 1. It is never empty, and the reported time averages over short and long prefixes.
        length = length % typed.size() + 1;
    }
}
BENCHMARK(BM_SlashMatchingPerKeystroke)->Unit(benchmark::kMicrosecond);

void BM_EditorHeightPerKeystroke(benchmark::State& state)
{
    QString draft;
    for (int i = 0; i < 5000; ++i)
        draft += QStringLiteral("line %1 of a long draft with some words in it\n").arg(i);
    MessageEditor editor;
    editor.resize(700, 164);
    editor.setText(draft);
    // Measured once off the clock, so the loop does not pay for the first measure of the whole
    // draft.
    editor.measure();
    for (auto _ : state) {
        // The character stays in the draft, so each pass measures a text one character longer.
        editor.insertPlainText(QStringLiteral("x"));
        editor.measure();
        benchmark::DoNotOptimize(editor.editorHeight());
    }
}
BENCHMARK(BM_EditorHeightPerKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this while the application object is constructed, so it has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
