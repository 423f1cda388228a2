#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <ostream>
#include <string_view>

namespace Cubrel {

/// Writes text and numbers to a stream in large pieces, whatever its locale and format flags.
class TextWriter {
public:
    explicit TextWriter(std::ostream& stream) : out(stream) {}

    void text(std::string_view characters) {
        for (char character : characters) put(character);
    }

    /// The number as std::to_chars formats it, then the separator. Without a format, a double is
    /// written in the shortest form that reads back as the same value.
    template <class Number, class... Format>
    void number(Number value, char separator, Format... format) {
        char* const first = buffer.data() + used;
        used += std::to_chars(first, first + longestNumber, value, format...).ptr - first;
        put(separator);
    }

    /// Hands over what is left. True if everything written so far has left the stream's buffer.
    [[nodiscard]] bool finish() {
        drain();
        return out.flush().good();
    }

private:
    static constexpr std::size_t pieceSize = 1 << 16;
    static constexpr std::size_t longestNumber = 128;  // a hundred digits, sign and exponent

    void put(char character) {
        buffer[used++] = character;
        if (used >= pieceSize) drain();
    }

    void drain() {
        out.write(buffer.data(), static_cast<std::streamsize>(used));
        used = 0;
    }

    std::ostream& out;
    std::array<char, pieceSize + longestNumber> buffer;
    std::size_t used = 0;
};

}  // namespace Cubrel
