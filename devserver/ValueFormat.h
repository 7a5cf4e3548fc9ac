#pragma once
// The value texts of each API id split into their fields: numbers, URL-encoded texts, raw texts that may
// hold commas (taken with the known field count), "%d_" lists. The request table (requests/RequestTable.cpp)
// gives each id its formats, one letter a field: i integer, u URL-encoded text, s plain token, r raw text
// (may hold commas; at most one run of r a value, taken with the counts of the other fields from both
// ends; "rr" splits that run at its last comma), l "%d_" list, * any number of integers. "-" means no
// value; "?" a raw text or none.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

struct Fields {
    std::vector<std::string> update;  // decoded texts; numbers and lists as sent
    std::vector<std::string> where;

    // The field as an integer (int64, so that "%lu" values fit); 0 when absent.
    static std::int64_t integer(const std::vector<std::string>& fields, std::size_t i);
    // The elements of a "%d_" list field.
    static std::vector<std::int64_t> list(const std::vector<std::string>& fields, std::size_t i);
};

// Splits the two texts by the format of api. Nothing when a text does not fit; the reason says why.
// An id without a known format keeps each non-empty text whole as one field.
std::optional<Fields> parseFields(int api, std::string_view update, std::string_view where,
                                  std::string& reason);

// Whether the request table knows api (ids it does not know are answered with an acknowledgement).
bool hasFormat(int api);

// "+" is a space and "%XX" a byte; nothing for a broken escape.
std::optional<std::string> urlDecode(std::string_view text);

}  // namespace devserver
