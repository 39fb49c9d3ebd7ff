// Link values: decoding into LinkRecords, composing them back, and the kernel-side table.
#include "files/link_values.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A null string prints as "(none)", so a flag set without its text shows up in the comparison.
// Building a std::string from null would be undefined.
std::string str(const char *s) {
    return s ? s : "(none)";
}

// What a record holds, in one line, so that a table of cases reads at a glance.
std::string describe(const LinkRecord &l) {
    // Parts are added in a fixed order, whatever their order in the decoded text. That is why the
    // first two table rows, with sound and panorama swapped, share one description.
    std::string d;
    if (l.autoLoad) d += "auto ";
    if (l.hasPanorama) d += "pan=" + str(l.panoramaFile) + " ";
    if (l.hasUrl) d += "url=" + str(l.url) + " ";
    if (l.hasAudio) d += "wav=" + str(l.audioFile) + " ";
    if (l.hasMusic) d += "mid=" + str(l.musicFile) + " ";
    if (l.hasCommand) d += "cmd=[" + str(l.command) + "] ";
    // A trailing "d" marks a value whose relative flag is on: dAzim=10 gives az=10d, Azim=-30
    // gives az=-30. %g drops needless zeros, so the table can say 0.5 and 0.
    if (l.hasSprite) {
        char buf[200];
        snprintf(buf, sizeof buf, "sprite=%s az=%g%s el=%g%s size=%g%s rate=%g%s dist=%g%s%s",
                 str(l.spriteId).c_str(), l.spriteAzimuth, l.relAzimuth ? "d" : "",
                 l.spriteElevation, l.relElevation ? "d" : "", l.spriteSize, l.relSize ? "d" : "",
                 l.spriteRate, l.relRate ? "d" : "", l.spriteDistance, l.relDistance ? "d" : "",
                 l.control ? " control" : "");
        d += buf;
    }
    while (!d.empty() && d.back() == ' ') d.pop_back();
    return d;
}

struct Case {
    const char *value;
    const char *decoded;
    const char *composed; // the value composed back from the record
};

// Composing normalises the text, so the third column can differ from the first. Runs of spaces
// shrink to one, a bare @AUTOLOAD gains noname.pan, and a sprite gains its unset angles, Rate=0
// and Dist=0, while a Size of 0 is left out. A command that comes first has a leading space; a
// sprite does not.
const Case kCases[] = {
    {"sky.pan ding.wav", "pan=sky.pan wav=ding.wav", "sky.pan ding.wav"},
    {"ding.wav sky.pan", "pan=sky.pan wav=ding.wav", "sky.pan ding.wav"},
    {"ROOM.PAN", "pan=ROOM.PAN", "ROOM.PAN"},
    {"info/page.html tune.mid", "url=info/page.html mid=tune.mid", "info/page.html tune.mid"},
    {"page.htm", "url=page.htm", "page.htm"},
    {"@AUTOLOAD   next.pan", "auto pan=next.pan", "@AUTOLOAD next.pan"},
    {"@AUTOLOAD", "auto", "@AUTOLOAD noname.pan"},
    {"@SPRITE ID=bird dAzim=10 Elev=5 Control=NULL",
     "sprite=bird az=10d el=5 size=0 rate=0 dist=0 control",
     "@SPRITE ID=bird dAzim=10 Elev=5 Rate=0 Dist=0 Control=NULL"},
    {"hello.wav @SPRITE ID=fish Azim=-30 dSize=0.5 dRate=2 Dist=3",
     "wav=hello.wav sprite=fish az=-30 el=0 size=0.5d rate=2d dist=3",
     "hello.wav @SPRITE ID=fish Azim=-30 Elev=0 dSize=0.5 dRate=2 Dist=3"},
    {"@SPRITE ID=b Size=2", "sprite=b az=0 el=0 size=2 rate=0 dist=0",
     "@SPRITE ID=b Azim=0 Elev=0 Size=2 Rate=0 Dist=0"},
    {"@EXTERNAL notepad readme.txt", "cmd=[notepad readme.txt]", " @EXTERNAL notepad readme.txt"},
    // A command that names a sound is a command only.
    {"@EXTERNAL aplay ding.wav", "cmd=[aplay ding.wav]", " @EXTERNAL aplay ding.wav"},
    {"sky.pan @EXTERNAL viewer sky.pan", "pan=sky.pan cmd=[viewer sky.pan]",
     "sky.pan @EXTERNAL viewer sky.pan"},
    {"nothing known", "", ""},
};

TEST(LinkValues, DecodeAndComposeTable) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.value);
        LinkRecord link{};
        DecodeLinkText(&link, c.value);
        EXPECT_EQ(describe(link), c.decoded);

        EditorContext *ctx = EditorCreateContext();
        ASSERT_NE(ctx, nullptr);
        ctx->links[9] = link; // the context owns it now
        const char *composed = ComposeLinkValue(ctx, 9);
        ASSERT_NE(composed, nullptr);
        EXPECT_STREQ(composed, c.composed);

        // The composed text decodes to a record that composes to the same text.
        std::string first = composed;
        // `first` is a copy, so the comparison holds even if the second call writes to the memory
        // the first one returned. A bare @AUTOLOAD becomes "@AUTOLOAD noname.pan" on the first
        // pass and must stay so on the second.
        DecodeLinkText(&ctx->links[9], first.c_str());
        EXPECT_STREQ(ComposeLinkValue(ctx, 9), first.c_str());
        EditorDestroyContext(ctx);
    }
}

TEST(LinkValues, ComposeFillsInPlaceholders) {
    EditorContext *ctx = EditorCreateContext();
    LinkRecord &l = ctx->links[4];
    l.hasUrl = l.hasAudio = l.hasMusic = 1;
    EXPECT_STREQ(ComposeLinkValue(ctx, 4), "noname.htm noname.wav noname.mid");
    l.hasSprite = l.hasCommand = 1; // the sprite clause wins
    EXPECT_STREQ(ComposeLinkValue(ctx, 4),
                 "noname.htm noname.wav noname.mid @SPRITE ID=unknown Azim=0 Elev=0 Rate=0 Dist=0");
    // Link ids run from 1 to 255; the values just outside give null.
    EXPECT_EQ(ComposeLinkValue(ctx, 0), nullptr);
    EXPECT_EQ(ComposeLinkValue(ctx, 256), nullptr);
    // A long command is cut to the buffer.
    ResetLinkRecord(&l);
    // The reset above matters: with the sprite flag still on, the sprite clause would win and the
    // command would not be composed.
    l.hasCommand = 1;
    l.command = strdup(std::string(400, 'x').c_str());
    EXPECT_EQ(strlen(ComposeLinkValue(ctx, 4)), (size_t)EDITOR_LINK_TEXT - 1);
    EditorDestroyContext(ctx);
}

TEST(LinkValues, DecodeLineFillsBothTablesAndRejectsBadIds) {
    EditorContext *ctx = EditorCreateContext();
    SvrPanorama *pano = nullptr;
    ASSERT_EQ(SvrCreatePanorama(&pano, 0), 0);
    // The spaces after the id and the blanks and newline at the end are dropped before the value
    // is stored.
    EXPECT_EQ(DecodeLinkValue(ctx, pano, "link_value 7   sky.pan ding.wav  \n"), 0);
    EXPECT_EQ(DecodeLinkValue(ctx, pano, "link_value 3 @SPRITE ID=bird"), 0);
    EXPECT_STREQ(pano->linkValues[7], "sky.pan ding.wav");
    EXPECT_EQ(describe(ctx->links[7]), "pan=sky.pan wav=ding.wav");
    EXPECT_STREQ(ctx->links[7].valueText, "sky.pan ding.wav");
    // Records are filed by id, while linkOrder keeps the order of arrival. After ids 7 and 3 the
    // current link is 3, at ordinal 1 counted from 0.
    EXPECT_EQ(ctx->curLinkId, 3);
    EXPECT_EQ(ctx->nLinks, 2);
    EXPECT_EQ(ctx->linkOrder[0], 7);
    EXPECT_EQ(ctx->linkOrder[1], 3);
    EXPECT_EQ(ctx->curLinkOrdinal, 1);

    // Ids 0, 256 and -3 are out of range, x is no number, and 7 is already taken. These share one
    // status code.
    for (const char *bad : {"link_value 0 a.pan", "link_value 256 a.pan", "link_value 7 b.pan",
                            "link_value x", "link_value -3 a.wav"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(DecodeLinkValue(ctx, pano, bad), 1280267);
    }
    // A refused duplicate must not replace the value stored first, nor add to the count.
    EXPECT_STREQ(pano->linkValues[7], "sky.pan ding.wav");
    EXPECT_EQ(ctx->nLinks, 2);
    SvrDestroyPanorama(pano);
    EditorDestroyContext(ctx);
}

} // namespace
