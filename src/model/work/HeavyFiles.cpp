#include "model/work/HeavyFiles.h"

#include "model/common/UiText.h"

#include <QLocale>

namespace orvane {

namespace {

bool hasControlCharacter(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

bool HeavyFiles::isSafePath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.startsWith(u'~') || hasControlCharacter(path))
        return false;
    for (const QStringView part : QStringView(path).split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    }
    return true;
}

bool HeavyFiles::isSafeRule(const QString& rule, const QString& path)
{
    if (rule.startsWith(u'!') || hasControlCharacter(rule))
        return false;
    const QStringView bare = rule.startsWith(u'/') ? QStringView(rule).mid(1) : QStringView(rule);
    if (bare == path)
        return true;
    return bare.endsWith(u'/') && bare.size() > 1 && isSafePath(bare.chopped(1).toString())
           && QStringView(path).startsWith(bare);
}

std::expected<HeavyFiles::File, json::DecodeError> HeavyFiles::File::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    File file;
    file.path = r.required<QString>(QStringLiteral("path"));
    file.size = r.required<qint64>(QStringLiteral("size"));
    file.tracked = r.required<bool>(QStringLiteral("tracked"));
    file.rule = r.optional<QString>(QStringLiteral("rule"));
    return r.finish(std::move(file));
}

QJsonObject HeavyFiles::File::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("path"), path)
        .set(QStringLiteral("size"), size)
        .set(QStringLiteral("tracked"), tracked)
        .set(QStringLiteral("rule"), rule);
}

std::expected<HeavyFiles, json::DecodeError> HeavyFiles::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    HeavyFiles report;
    report.totalBytes = r.required<qint64>(QStringLiteral("total_bytes"));
    report.limitBytes = r.required<qint64>(QStringLiteral("limit_bytes"));
    report.fileLimitBytes = r.required<qint64>(QStringLiteral("file_limit_bytes"));
    report.remainingBytes = r.required<qint64>(QStringLiteral("remaining_bytes"));
    report.fitsAfter = r.required<bool>(QStringLiteral("fits_after"));
    const auto files = r.required<std::vector<File>>(QStringLiteral("files"));
    if (!r.ok())
        return std::unexpected(r.error());
    for (File file : files) {
        if (!isSafePath(file.path))
            continue;
        if (file.rule && !isSafeRule(*file.rule, file.path))
            file.rule.reset();
        report.files.push_back(std::move(file));
    }
    return report;
}

QJsonObject HeavyFiles::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("total_bytes"), totalBytes)
        .set(QStringLiteral("limit_bytes"), limitBytes)
        .set(QStringLiteral("file_limit_bytes"), fileLimitBytes)
        .set(QStringLiteral("remaining_bytes"), remainingBytes)
        .set(QStringLiteral("fits_after"), fitsAfter)
        .set(QStringLiteral("files"), files);
}

std::optional<HeavyFiles> HeavyFiles::decode(const QString& output)
{
    const QString trimmed = output.trimmed();
    QString last;
    qsizetype end = trimmed.size();
    // The last non-empty line, scanning back from the end.
    for (qsizetype i = trimmed.size() - 1; i >= -1; --i) {
        if (i == -1 || isLineBreak(trimmed.at(i))) {
            if (end - (i + 1) > 0) {
                last = trimmed.mid(i + 1, end - (i + 1));
                break;
            }
            end = i;
        }
    }
    if (last.isEmpty())
        return std::nullopt;
    const auto value = json::parse(last.toUtf8());
    if (!value)
        return std::nullopt;
    auto report = fromJson(*value);
    if (!report)
        return std::nullopt;
    return std::move(*report);
}

std::vector<HeavyFiles::File> HeavyFiles::trackedFiles() const
{
    std::vector<File> out;
    for (const File& f : files) {
        if (f.tracked)
            out.push_back(f);
    }
    return out;
}

std::vector<HeavyFiles::File> HeavyFiles::untrackedRuleFiles() const
{
    std::vector<File> out;
    for (const File& f : files) {
        if (!f.tracked && f.rule)
            out.push_back(f);
    }
    return out;
}

QString HeavyFiles::byteCount(qint64 bytes)
{
    return QLocale().formattedDataSize(std::max<qint64>(bytes, 0), 1, QLocale::DataSizeSIFormat);
}

QString HeavyFiles::summary() const
{
    if (totalBytes > limitBytes)
        return uiText("With these files the checkpoint would take %1$@, over its %2$@ limit. They are where you left "
                      "them, and nothing was changed.",
                      {byteCount(totalBytes), byteCount(limitBytes)});
    return uiText("A file here is bigger than a checkpoint takes in one piece (%@). It is where you left it, and "
                  "nothing was changed.",
                  {byteCount(fileLimitBytes)});
}

std::optional<QString> HeavyFiles::footnote() const
{
    if (!trackedFiles().empty()) {
        QString note = uiText("Git already tracks the files marked “in git”, and a rule cannot leave them out. Commit "
                              "them yourself or move them out of the folder.");
        if (!fitsAfter && !untrackedRuleFiles().empty())
            note += u' ' + uiText("Even with the rest left out, the checkpoint would still be too big.");
        return note;
    }
    if (fitsAfter)
        return std::nullopt;
    return uiText("There are more big files. The rest will be listed after these.");
}

} // namespace orvane
