#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mapvet {

/**
 * The length of the valid UTF-8 sequence at the start of bytes (not empty) and its code point
 * in codePoint; 0 when the bytes there are no valid UTF-8: a stray or missing continuation
 * byte, an overlong form, a surrogate, a value beyond Unicode.
 */
std::size_t utf8Sequence(std::string_view bytes, char32_t &codePoint);

/** Appends the UTF-8 bytes of the code point c. */
void appendUtf8(std::string &text, char32_t c);

} // namespace mapvet
