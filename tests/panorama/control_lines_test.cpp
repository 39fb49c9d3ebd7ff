// Splitting of control-file lines into head and last word, and the side form.
#include <gtest/gtest.h>

#include "panorama/control_lines.h"

// A "#" makes a comment only in the first column, and a line of blanks is kept with both parts
// empty while a bare line end is dropped. A lone word goes into the head, not into the last word.
TEST(ControlLines, HeadAndLastWord) {
    struct Case {
        const char *raw;
        bool kept;
        const char *head, *last;
    } cases[] = {
        {"  pan.tif   panorama  \r\n", true, "pan.tif", "panorama"},
        {"my pan.tif\tpanorama\n", true, "my pan.tif", "panorama"},
        {"   end\n", true, "end", ""},
        {"end", true, "end", ""},
        {"link_value 3 a b.pan\n", true, "link_value 3 a", "b.pan"},
        {"   \n", true, "", ""},
        {"\n", false, "", ""},
        {"\r\n", false, "", ""},
        {"", false, "", ""},
        {"# begin_color\n", false, "", ""},
        {" # begin_color\n", true, "#", "begin_color"},
    };
    for (const Case &c : cases) {
        ControlLine line;
        ASSERT_EQ(svr_split_control_line(c.raw, line), c.kept) << "[" << c.raw << "]";
        if (!c.kept) continue;
        EXPECT_EQ(line.head, c.head) << "[" << c.raw << "]";
        EXPECT_EQ(line.last, c.last) << "[" << c.raw << "]";
    }
}

// The word needs a blank before it and a blank or "=" after it. In "seaside.tif side 1" the name
// takes 11 characters and a blank, so the answer is 12; at the very start there is no picture name
// in front, so nothing is found.
TEST(ControlLines, SideWord) {
    struct Case {
        const char *head;
        size_t at;
    } cases[] = {
        {"a.tif side 30", 6},
        {"a.tif side=30", 6},
        {"seaside.tif", std::string::npos},
        {"seaside.tif side 1", 12},
        {"side 30", std::string::npos},
        {"a.tif sides 3", std::string::npos},
    };
    for (const Case &c : cases) EXPECT_EQ(svr_find_side_word(c.head), c.at) << c.head;
}
