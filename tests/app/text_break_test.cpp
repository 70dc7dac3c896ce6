// Where lines of a paragraph break, laid out with the real fonts: no line starts with a
// closing mark or ends with an opening one, and a paragraph's last line is not left with one
// or two Chinese characters or one short word under a full line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/text_script.h"

namespace dw {
namespace {

std::string WithoutSpaces(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

TEST(BreakOpportunitiesTest, ClosingMarksNeverStartALineAndOpeningMarksNeverEndOne) {
    const std::u32string closing = U"。，、！？：；）」』】》〕〗〙〛〞…‥”’．］｝｡､｣,.;:!?)]";
    for (char32_t mark : closing) {
        const std::u32string text = std::u32string(U"你") + mark + U"好";
        const std::u32string spaced = std::u32string(U"wait ") + mark;
        SCOPED_TRACE(text::EncodeUtf8(text));
        EXPECT_FALSE(text::BreakOpportunities(text)[1]) << "a line starting with the mark";
        EXPECT_TRUE(text::BreakOpportunities(text)[2]) << "the line may go on after it";
        EXPECT_FALSE(text::BreakOpportunities(spaced)[5]) << "a space before the mark is no way round";
    }
    const std::u32string opening = U"（「『【《〔〖〘〚〝“‘［｛｢([";
    for (char32_t mark : opening) {
        const std::u32string text = std::u32string(U"你") + mark + U"好";
        SCOPED_TRACE(text::EncodeUtf8(text));
        EXPECT_TRUE(text::BreakOpportunities(text)[1]) << "the mark may start a line";
        EXPECT_FALSE(text::BreakOpportunities(text)[2]) << "a line ending with the mark";
    }
    // Two-character marks hold together; words break only at spaces.
    const std::vector<bool> ellipsis = text::BreakOpportunities(U"走吧……好");
    EXPECT_FALSE(ellipsis[2] || ellipsis[3]);
    EXPECT_EQ(text::BreakOpportunities(U"the raft"),
              (std::vector<bool>{false, false, false, false, true, false, false, false}));
}

class ParagraphBreakTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TextFontsAvailable()) GTEST_SKIP() << "no fonts installed";
    }
    static TextStyle Style(const std::string& s, float width, bool rtl) {
        TextStyle st;
        st.text = s;
        st.pixelSize = 32.0f;
        st.rightToLeft = rtl;
        st.box = Vec2(width, 600.0f);
        return st;
    }
    static float OneLineWidth(const std::string& s, bool rtl) {
        return LayoutText(Style(s, 0.0f, rtl)).width;
    }
    static bool StartsWithAny(const std::string& line, const std::vector<std::string>& marks) {
        for (const std::string& m : marks)
            if (line.rfind(m, 0) == 0) return true;
        return false;
    }
    static bool EndsWithAny(const std::string& line, const std::vector<std::string>& marks) {
        for (const std::string& m : marks)
            if (line.size() >= m.size() && line.compare(line.size() - m.size(), m.size(), m) == 0)
                return true;
        return false;
    }
    // What every wrapped paragraph shows: lines inside the width, the same characters in the
    // same order, and no mark on the wrong side of a break.
    static void ExpectWellSet(const TextLayout& l, const std::string& text, float width) {
        std::string joined;
        for (const TextLine& line : l.lines) {
            EXPECT_LE(line.width, width) << line.text;
            EXPECT_FALSE(line.text.empty());
            EXPECT_FALSE(StartsWithAny(
                line.text, {"。", "，", "、", "！", "？", "：", "；", "）", "」", "』", "】", "》", "…"}))
                << line.text;
            EXPECT_FALSE(EndsWithAny(line.text, {"（", "「", "『", "【", "《"})) << line.text;
            joined += line.text;
        }
        EXPECT_EQ(WithoutSpaces(joined), WithoutSpaces(text));
    }
};

// Each paragraph is laid out just wider than all of it but its tail, where breaking greedily
// leaves the tail alone on the last line.
TEST_F(ParagraphBreakTest, AnOrphanedLastLineTakesWhatTheLineAboveCanSpareInEachLanguage) {
    struct Case {
        const char* what;
        std::string head, tail;
        bool rtl;
        std::string lastLine;  // what the player sees at the foot of the paragraph
    };
    const Case cases[] = {
        {"one character and a full stop", "木筏慢慢地漂向远处的小岛，你终于醒", "了。", false, "于醒了。"},
        {"two characters are still an orphan", "老人看着远处的海面，轻声说：「明天我们回", "家。」", false,
         "们回家。」"},
        {"an opening quote stays with its word", "他想了很久，只回答了一个字", "「好」。", false,
         "个字「好」。"},
        {"latin word in chinese", "把三根木头推进水里，就能做成一只", "raft。", false, "只raft。"},
        {"english", "The raft drifts slowly toward the island at", " dawn.", false, "at dawn."},
        {"arabic", "ينجرف الطوف ببطء نحو الجزيرة البعيدة في", " الفجر.", true, "في الفجر."},
        {"a label too short to lose its orphan splits evenly", "全部收", "下", false, "收下"},
        {"pulling would overflow", "Extraordinarily", " so", false, "so"},
        {"the line above would be left less than half full", "Go to the mountaintop", " now", false, "now"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.head + c.tail;
        const float width = OneLineWidth(c.head, c.rtl) + 1.0f;
        ASSERT_LT(width, OneLineWidth(text, c.rtl)) << "the tail must not fit";
        const TextLayout l = LayoutText(Style(text, width, c.rtl));
        ASSERT_EQ(l.lines.size(), 2u) << "setting the tail never adds a line";
        EXPECT_EQ(l.lines.back().text, c.lastLine);
        ExpectWellSet(l, text, width);
        if (c.rtl) {
            for (const TextLine& line : l.lines) EXPECT_NEAR(line.x + line.width, width, 1.0f) << line.text;
        }
    }
}

// A story-length paragraph at every width from a narrow hint to a wide page.
TEST_F(ParagraphBreakTest, LongParagraphsKeepTheirMarksAndTheirLettersAtEveryWidth) {
    const std::string story =
        "那天早上，海面很平静。你在沙滩上醒来，身边只有几根被冲上岸的木头（还有一只旧帽子）。"
        "远处的岛上升起一缕炊烟，像是在说：「过来吧……」于是你把木头推进水里，开始了这段旅程。";
    for (float width = 160.0f; width <= 900.0f; width += 23.0f) {
        SCOPED_TRACE("width " + std::to_string(width));
        const TextLayout l = LayoutText(Style(story, width, false));
        ASSERT_GE(l.lines.size(), 2u);
        ExpectWellSet(l, story, width);
        // From ten characters a line, two or three can always move down and leave the line
        // above half full.
        if (width >= 320.0f) {
            EXPECT_FALSE(text::IsHanOrphan(text::DecodeUtf8(l.lines.back().text))) << l.lines.back().text;
        }
    }
    const TextLayout oneLine = LayoutText(Style("你醒了。", 400.0f, false));
    ASSERT_EQ(oneLine.lines.size(), 1u) << "a paragraph that fits one line is untouched";
    EXPECT_EQ(oneLine.lines[0].text, "你醒了。");
}

}  // namespace
}  // namespace dw
