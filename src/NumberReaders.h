#pragma once

// The numbers of a text or a binary stream behind one interface: read() takes the next item and
// says whether it is a number of the wanted type; found() then describes the item for a message.

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace Cubrel {

/// Items separated by white space, in the decimal forms that stream extraction takes.
class TextReader {
public:
    explicit TextReader(std::istream& stream);

    bool read(double& value);
    bool read(std::int32_t& value);
    bool read(std::uint32_t& value);
    bool read(std::uint64_t& value);
    /// The last number of a mesh needs no white space after it, as in "4;" or "4#remark".
    bool readLast(double& value);
    std::string found() const;

    /// Moves a seekable stream back to the end of the last item.
    void returnUnread();

private:
    template <class Number>
    bool readNumber(Number& value);
    bool nextItem();
    bool refill();

    std::istream in;  // on the caller's buffer; reading ahead must not fail the caller's stream
    std::vector<char> buffer;
    const char* position;  // the first unread character
    const char* end;
    std::string_view item;
};

/// Fields in the host's byte order, without padding.
class BinaryReader {
public:
    explicit BinaryReader(std::istream& stream) : in(stream) {}

    template <class Number>
    bool read(Number& value) {
        if (!in.read(reinterpret_cast<char*>(&value), sizeof value)) return false;
        last = static_cast<double>(value);
        return true;
    }
    bool readLast(double& value) { return read(value); }
    std::string found() const;

private:
    std::istream& in;
    double last = 0;
};

}  // namespace Cubrel
