#pragma once

#include <cctype>
#include <string>
#include <string_view>

// A table row's name for the test list: its words, with every run of other characters made one
// underscore, as test names allow only letters, digits and underscores ("16th digit 5" ->
// "16th_digit_5").
inline std::string CaseName(std::string_view words)
{
    std::string name;
    for (const char c : words) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}
