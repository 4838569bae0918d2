// The skills screen counts a product's skill uses from transcripts the real Claude Code wrote.
#include "SkillsScreenFakes.h"
#include "agents/AgentsTestSupport.h"

#include "agents/catalogue/SkillUseCounter.h"
#include "products/skills/SkillsScreenSections.h"
#include "products/skills/SkillsScreenState.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

// Claude Code's name for a folder's transcript folder: every unit outside ASCII letters and
// digits becomes "-" (written out here, apart from the code under test).
QString transcriptFolderName(const QString& path)
{
    // Each UTF-16 unit is replaced on its own, so /tmp/a b.c becomes -tmp-a-b-c, and a character
    // made of two units becomes two dashes.
    QString out = path;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')))
            c = u'-';
    }
    return out;
}

TEST(SkillsScreenRealUseTest, UsesHereComeFromTheProductsRealTranscripts)
{
    const std::vector<RecordedFolder> recorded = claudeTranscriptFolders();
    if (recorded.empty())
        GTEST_SKIP() << "no recorded agent output beside the sources (set ORVANE_REALDATA_DIR)";
    const QString folder = makeTempDir(u"real-use-project"_s);
    const QString projects = makeTempDir(u"real-use-claude"_s) + u"/projects"_s;
    const QString own = projects + u'/' + transcriptFolderName(folder);
    int files = 0;
    QByteArray toolLine;
    for (const RecordedFolder& r : recorded) {
        for (QDirIterator it(r.path, {u"*.jsonl"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            const QByteArray bytes = readFile(path);
            // The running number serves as file name and as count. Recordings from different
            // folders may share a name, and numbering keeps one from overwriting another.
            writeFile(own + u'/' + QString::number(files++) + u".jsonl"_s, bytes);
            for (const QByteArray& line : bytes.split('\n'))
                if (toolLine.isEmpty() && line.contains("\"name\":\"Read\"") && line.contains("\"timestamp\""))
                    toolLine = line;
        }
    }
    ASSERT_GT(files, 0);
    ASSERT_FALSE(toolLine.isEmpty());
    // A real assistant line whose tool call is made a call of the Skill tool.
    const QJsonObject real = parsed(toolLine).toObject();
    // Qt's JSON objects and arrays are values, so each change is made on a copy and has to be put
    // back level by level: block into content, content into message, message into call. The line
    // read first stays unchanged and supplies the expected timestamp later.
    QJsonObject message = real.value(u"message"_s).toObject();
    QJsonArray content = message.value(u"content"_s).toArray();
    for (qsizetype i = 0; i < content.size(); ++i) {
        QJsonObject block = content.at(i).toObject();
        if (block.value(u"name"_s) == QJsonValue(u"Read"_s)) {
            block.insert(u"name"_s, u"Skill"_s);
            block.insert(u"input"_s, QJsonObject{{u"skill"_s, u"impeccable"_s}});
            content.replace(i, block);
        }
    }
    message.insert(u"content"_s, content);
    QJsonObject call = real;
    call.insert(u"message"_s, message);
    writeFile(own + u"/made.jsonl"_s, jsonLine(call).toUtf8() + '\n');
    // The page gives the folder a web UI, which is what makes impeccable fit at the end. With no
    // prose file there, humanizer is installed but does not fit.
    writeFile(folder + u"/ui/page.html"_s, "<p>");

    FakeSkillsNeighbours n;
    n.productList = {skillsProduct(u"Shop"_s, n.addProject(folder))};
    // Takes the place of the gated counts, so the real counter reads the transcripts copied above.
    n.counter = [projects](const QString& f) { return SkillUseCounter::count(f, {projects, makeTempDir(u"real-use-copies"_s)}); };
    SkillsScreenState state(n);
    state.show();
    const SkillInventory inv = inventoryOf({installedSkill(u"impeccable"_s, InstalledSkill::Scope::Global, 1),
                                            installedSkill(u"humanizer"_s, InstalledSkill::Scope::Global, 0)});
    // Showing the screen has to queue the fast listing first and the full one second, as each
    // answer checks the kind of scan it meets.
    n.answer(EngineSkills::Scan::Fast, inv);
    n.answer(EngineSkills::Scan::Full, inv);
    ASSERT_TRUE(waitFor("the load's end", [&] { return !state.loading(); }));

    EXPECT_EQ(state.useHere().uses, (std::map<QString, qint64>{{u"impeccable"_s, 1}}));
    // The recorded files plus made.jsonl, hence one more than were copied.
    EXPECT_EQ(state.useHere().transcripts, files + 1);
    const std::vector<skillsscreen::Section> column =
        skillsscreen::sections({state.effectiveInventory(), state.focusFolder(), true, state.fits(), {}});
    // Stops the test here if there is no second section, since the next line reads it.
    ASSERT_GE(column.size(), 2u);
    const skillsscreen::Section& used = column.at(1);
    ASSERT_EQ(used.kind, skillsscreen::Section::Kind::UsedHere);
    ASSERT_EQ(used.skills.size(), 1u);
    EXPECT_EQ(used.skills.front().usesHere, 1);
    // The first ten characters of an ISO timestamp are its date, without the time.
    EXPECT_EQ(used.skills.front().lastUsedHere, real.value(u"timestamp"_s).toString().left(10));
    EXPECT_EQ(state.fits(), (std::vector<SkillFit>{{u"impeccable"_s, u"there is an interface to audit and polish"_s, false}}));
}

} // namespace
} // namespace orvane::test
