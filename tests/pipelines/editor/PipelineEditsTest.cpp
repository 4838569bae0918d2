/*
 * Checks the edits made to a pipeline document: naming a new step, removing one, changing titles,
 * dropping outdated translations and laying steps out. Removing, titling and dropping change the
 * document they are given, while laidOut takes a const one and returns the result. A title's
 * translation is tied to its step by the key "node." plus the step id, so several of these edits
 * have to keep the English map in order as well.
 */
#include "pipelines/editor/PipelineEdits.h"

#include "EditorDocuments.h"

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using pipelineedits::laidOut;
using pipelineedits::newNodeID;

TEST(PipelineEdits, NewStepIDsComeFromTheModuleKeyAndStayUnique)
{
    struct Case {
        QString key;
        std::vector<QString> taken;
        QString id;
    };
    // Names are lower-cased and keep only a to z, digits and hyphens, so Claude_Code gives
    // claudecode and ünïcode9 gives ncode9. When nothing is left, the name is step. A number is
    // added only if the bare name is taken, starting at 2: with just chat-2 in use, chat is still
    // given.
    const std::vector<Case> cases = {
        {u"trigger.chat"_s, {}, u"chat"_s},
        {u"trigger.chat"_s, {u"chat"_s}, u"chat-2"_s},
        {u"trigger.chat"_s, {u"chat"_s, u"chat-2"_s}, u"chat-3"_s},
        {u"trigger.chat"_s, {u"chat-2"_s}, u"chat"_s},
        {u"agent.Claude_Code"_s, {}, u"claudecode"_s},
        {u"gate.human-ok."_s, {}, u"human-ok"_s},
        {u"check.ünïcode9"_s, {}, u"ncode9"_s},
        {u"..._."_s, {}, u"step"_s},
        {u"..."_s, {}, u"step"_s},
        {QString(), {u"step"_s}, u"step-2"_s},
    };
    for (const Case& c : cases) {
        PipelineDocument document = editorDocument();
        for (const QString& id : c.taken)
            document.nodes.push_back(editorNode(id));
        EXPECT_EQ(newNodeID(document, c.key), c.id) << c.key.toStdString();
    }
}

// A step goes with every connection at one of its ports and its English title; a step whose
// id only begins alike keeps its own, and a dot inside a step id splits at the last one.
TEST(PipelineEdits, RemovingAStepTakesItsConnectionsAndTitle)
{
    // Two connections survive the first removal: ab.out to c.in and v.2.out to c.in. The endpoint
    // "a" has no port but still belongs to step a, so its connection goes too.
    PipelineDocument document = editorDocument({editorNode(u"a"_s), editorNode(u"ab"_s), editorNode(u"c"_s), editorNode(u"v.2"_s)},
                                               {editorEdge(u"a.out"_s, u"c.in"_s), editorEdge(u"c.fail"_s, u"a.feedback"_s),
                                                editorEdge(u"ab.out"_s, u"c.in"_s), editorEdge(u"a"_s, u"ab.in"_s),
                                                editorEdge(u"v.2.out"_s, u"c.in"_s)});
    document.i18n = PipelineDocument::Translations{{u"en"_s, {{u"node.a"_s, u"Alpha"_s}, {u"node.ab"_s, u"Beta"_s}}},
                                                   {u"uk"_s, {{u"node.a"_s, u"Альфа"_s}}}};
    pipelineedits::removeNode(document, u"a"_s);
    ASSERT_EQ(document.nodes.size(), 3u);
    EXPECT_EQ(document.nodes[0].id, u"ab"_s);
    ASSERT_EQ(document.edges.size(), 2u);
    EXPECT_EQ(document.edges[0].id(), u"ab.out>c.in"_s);
    EXPECT_EQ(document.i18n->at(u"en"_s), (std::map<QString, QString>{{u"node.ab"_s, u"Beta"_s}}));
    // The Ukrainian entry for node.a stays: only the English map loses the removed step's title.
    EXPECT_EQ(document.i18n->at(u"uk"_s).size(), 1u);

    pipelineedits::removeNode(document, u"v.2"_s);
    ASSERT_EQ(document.edges.size(), 1u);
    // No step is called v, so the last connection, ab.out to c.in, must be left alone.
    pipelineedits::removeNode(document, u"v"_s);
    EXPECT_EQ(document.edges.size(), 1u);
}

// A new title makes the English entry a translation of the old words, so setTitle removes it.
// Passing nullopt leaves the title absent, not empty.
TEST(PipelineEdits, ATitleSetOrClearedDropsOnlyThatStepsTranslation)
{
    PipelineDocument document = editorDocument({editorNode(u"a"_s), editorNode(u"b"_s)});
    document.i18n = PipelineDocument::Translations{{u"en"_s, {{u"node.a"_s, u"Alpha"_s}, {u"node.b"_s, u"Beta"_s}}}};
    pipelineedits::setTitle(document, u"Mine"_s, u"a"_s);
    EXPECT_EQ(document.nodes[0].title, u"Mine"_s);
    EXPECT_EQ(document.i18n->at(u"en"_s).count(u"node.a"_s), 0u);
    EXPECT_EQ(document.i18n->at(u"en"_s).count(u"node.b"_s), 1u);
    pipelineedits::setTitle(document, std::nullopt, u"a"_s);
    EXPECT_FALSE(document.nodes[0].title);

    // An id that matches no step must change nothing, so the whole document is compared with a
    // copy.
    const PipelineDocument before = document;
    pipelineedits::setTitle(document, u"X"_s, u"nobody"_s);
    EXPECT_EQ(document, before);
}

// Only a title that really changed loses its translation; none and "" are the same title.
TEST(PipelineEdits, StaleTranslationsAreThoseOfChangedTitles)
{
    PipelineDocument older = editorDocument({editorNode(u"same"_s), editorNode(u"empty"_s), editorNode(u"changed"_s)});
    older.nodes[1].title = QString();
    older.nodes[2].title = u"Old"_s;
    PipelineDocument newer = older;
    newer.nodes[1].title.reset();
    newer.nodes[2].title = u"New"_s;
    // fresh has no counterpart in older, so there is no earlier title it could have changed from
    // and its translation stays.
    newer.nodes.push_back(editorNode(u"fresh"_s));
    newer.nodes.back().title = u"Fresh"_s;
    newer.i18n = PipelineDocument::Translations{{u"en"_s,
                                                 {{u"node.same"_s, u"S"_s}, {u"node.empty"_s, u"E"_s},
                                                  {u"node.changed"_s, u"C"_s}, {u"node.fresh"_s, u"F"_s}}}};
    pipelineedits::dropStaleTranslations(newer, older);
    EXPECT_EQ(newer.i18n->at(u"en"_s),
              (std::map<QString, QString>{{u"node.same"_s, u"S"_s}, {u"node.empty"_s, u"E"_s}, {u"node.fresh"_s, u"F"_s}}));
}

// Columns are 230 apart and rows 120 apart, starting at (24, 24). b and c both follow a, so they
// share x 24 + 230 = 254, and c, second in that column, gets y 24 + 120 = 144.
TEST(PipelineEdits, StepsWithoutAPositionAreLaidOutByDepth)
{
    const PipelineDocument document = editorDocument(
        {editorNode(u"a"_s, std::nullopt, std::nullopt), editorNode(u"b"_s, std::nullopt, std::nullopt),
         editorNode(u"c"_s, std::nullopt, std::nullopt)},
        {editorEdge(u"a.out"_s, u"b.in"_s), editorEdge(u"a.out"_s, u"c.in"_s)});
    const PipelineDocument out = laidOut(document);
    // Both coordinates are optional, so reading them like this is valid only once laidOut has
    // filled them in.
    const auto at = [&](int i) { return std::make_pair(*out.nodes[i].x, *out.nodes[i].y); };
    EXPECT_EQ(at(0), std::make_pair(24.0, 24.0));
    EXPECT_EQ(at(1), std::make_pair(254.0, 24.0));
    EXPECT_EQ(at(2), std::make_pair(254.0, 144.0));
    EXPECT_EQ(out.edges, document.edges);
    EXPECT_EQ(out.name, document.name);
}

// A placed step keeps its place but takes up its row; half a position is no position.
TEST(PipelineEdits, PlacedStepsKeepTheirPlaceAndTakeTheirRow)
{
    // b holds row 0 of the second column although it sits at (500, 600), which pushes c to row 1
    // and y 144. The lone x of 70 on c is replaced by 254.
    const PipelineDocument document = editorDocument({editorNode(u"a"_s, std::nullopt, std::nullopt), editorNode(u"b"_s, 500, 600),
                                                      editorNode(u"c"_s, 70, std::nullopt)},
                                                     {editorEdge(u"a.out"_s, u"b.in"_s), editorEdge(u"a.out"_s, u"c.in"_s)});
    const PipelineDocument out = laidOut(document);
    EXPECT_EQ(out.nodes[0].x, 24.0);
    EXPECT_EQ(out.nodes[1].x, 500.0);
    EXPECT_EQ(out.nodes[1].y, 600.0);
    EXPECT_EQ(out.nodes[2].x, 254.0);
    EXPECT_EQ(out.nodes[2].y, 144.0);

    // With nothing left to place, the result must equal the input in full.
    const PipelineDocument placed = editorDocument({editorNode(u"a"_s, 1, 2), editorNode(u"b"_s, 3, 4)});
    EXPECT_EQ(laidOut(placed), placed);
}

} // namespace
} // namespace orvane::test
