#pragma once

// The navigation tree's contents as plain constant rows, read once by navigation_tree.cpp. A row
// of depth 0 opens a group; the entries that follow it are its tree in display order, each
// entry's children right after it at depth + 1. Not for views: they read navigation_tree.h.

namespace vando::nav::rows {

enum Style : unsigned char { Filled, Outlined, Rounded };

struct NavRow {
    unsigned char depth = 0;
    const char *title = "";
    const char *route = "";
    const char *icon = "";
    Style style = Filled;
    const char *permission = "";
    const char *anyOf = ""; // codes separated by ','
    const char *role = "";
    const char *moduleKey = "";
};

struct NavRowSpan {
    const NavRow *rows;
    int count;
};

// Groups 1 to 8, 9 to 16, 17 to 28 and 29 to 38 of the declared order.
NavRowSpan navRowsPart1();
NavRowSpan navRowsPart2();
NavRowSpan navRowsPart3();
NavRowSpan navRowsPart4();

} // namespace vando::nav::rows
