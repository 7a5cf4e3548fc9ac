// The largest shop the benchmarks use: a 16 x 18 template in version 1.1, as the shop template
// catalogue keeps its map text.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

// A 16 x 18 shop in version 1.1: door at the top right, exit at the bottom right, the register and
// the mascot behind the counter, nine tables with their chairs, plants and shelves along the walls.
// One letter a tile; chairs face their table.
inline const char* const LARGE_SHOP_ROWS[] = {
    "OOOFFFFFFFFFFOOT",  //
    "ZFFFFFFFFFFFFFFS",  //
    "OBOFFFFFFFFFFFFS",  //
    "OSOFFCFFFFCFFFFS",  //
    "FFFFCDCFFCDCFFFS",  //
    "FFFFFCFFFFCFFCFF",  //
    "FFFFFFFFFFFFCDCF",  //
    "XFFFFFFFFFFFFCFO",  //
    "FFFFFCFFFFCFFFFO",  //
    "FFFFCDCFFCDCFFFF",  //
    "FFFFFCFFFFCFFCFF",  //
    "FFFFFFFFXFFFCDCF",  //
    "OFFFFFFFFFFFFCFF",  //
    "OFFFFCFFFFCFFFFF",  //
    "FFFFCDCFFCDCFFFF",  //
    "FFFFFCFFFFCFFFFF",  //
    "JFFFFFFFFFFFFFFF",  //
    "JJOOFFFFFFFFFFFT",  //
};

// The header offsets count tiles and move the drawing.
inline std::string largeShopTemplate(int offsetX = 2, int offsetY = 1) {
    const int height = static_cast<int>(sizeof(LARGE_SHOP_ROWS) / sizeof(LARGE_SHOP_ROWS[0]));
    const int width = static_cast<int>(std::string(LARGE_SHOP_ROWS[0]).size());
    std::string text = "1.1,0,0," + std::to_string(offsetX) + "," + std::to_string(offsetY) + "," +
                       std::to_string(width) + "," + std::to_string(height);
    for (int c = 0; c < width; ++c)
        text += "," + std::to_string(c + 1);
    for (int r = 0; r < height; ++r)
        text += "," + std::to_string(r + 1);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const char letter = LARGE_SHOP_ROWS[r][c];
            char code[8];
            int facing = 0;
            if (letter == 'C') {
                // Face the table next to the chair.
                if (c + 1 < width && LARGE_SHOP_ROWS[r][c + 1] == 'D') facing = 1;
                if (c > 0 && LARGE_SHOP_ROWS[r][c - 1] == 'D') facing = 3;
                if (r + 1 < height && LARGE_SHOP_ROWS[r + 1][c] == 'D') facing = 2;
            }
            const int number = letter == 'C' || letter == 'D' ? facing * 10 + 1 : letter == 'O' ? 5 : 0;
            std::snprintf(code, sizeof(code), "%c%03d0", letter, number);
            text += ",";
            text += code;
        }
    }
    return text;
}

}  // namespace bench
