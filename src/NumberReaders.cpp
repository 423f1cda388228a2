#include "NumberReaders.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <locale>
#include <sstream>
#include <type_traits>

namespace Cubrel {
namespace {

constexpr std::size_t bufferSize = 1 << 18;  // also the limit for the length of an item

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string whyNothing(const std::istream& in) {
    return in.eof() && !in.bad() ? "the end of the file" : "unreadable input";
}

/// Reads as a stream does, which unlike std::from_chars takes a plus sign and values that
/// underflow. Returns the length of the number at the start of the item, or 0 if there is none.
template <class Number>
std::size_t extractSlowly(std::string_view item, Number& value) {
    if (std::is_unsigned_v<Number> && item.starts_with('-')) return 0;  // it would wrap around
    std::istringstream stream{std::string(item)};
    stream.imbue(std::locale::classic());
    if (!(stream >> value)) return 0;
    return stream.eof() ? item.size() : static_cast<std::size_t>(stream.tellg());
}

}  // namespace

TextReader::TextReader(std::istream& stream)
    : in(stream.rdbuf()), buffer(bufferSize), position(buffer.data()), end(position) {
    in.setstate(stream.rdstate());
}

bool TextReader::read(double& value) { return readNumber(value); }
bool TextReader::read(std::int32_t& value) { return readNumber(value); }
bool TextReader::read(std::uint32_t& value) { return readNumber(value); }
bool TextReader::read(std::uint64_t& value) { return readNumber(value); }

bool TextReader::readLast(double& value) {
    const std::size_t length = nextItem() ? extractSlowly(item, value) : 0;
    position -= item.size() - length;
    return length > 0;
}

template <class Number>
bool TextReader::readNumber(Number& value) {
    // Nearly every item is a plain number that ends inside the buffer: parse it where it lies.
    position = std::find_if_not(position, end, isSpace);
    const auto [stop, error] = std::from_chars(position, end, value);
    if (error == std::errc() && stop != end && isSpace(*stop)) {
        item = {position, stop};
        position = stop;
        return true;
    }
    if (!nextItem()) return false;
    const auto whole = std::from_chars(item.data(), position, value);
    return (whole.ec == std::errc() && whole.ptr == position) ||
           extractSlowly(item, value) == item.size();
}

bool TextReader::nextItem() {
    item = {};
    do position = std::find_if_not(position, end, isSpace);
    while (position == end && refill());

    while (std::none_of(position, end, isSpace) && refill()) continue;
    if (in.bad()) return false;  // the item may have been cut short

    item = {position, std::find_if(position, end, isSpace)};
    position += item.size();
    return !item.empty() && item.size() < bufferSize;
}

bool TextReader::refill() {
    const std::size_t kept = end - position;
    std::memmove(buffer.data(), position, kept);
    in.read(buffer.data() + kept, static_cast<std::streamsize>(bufferSize - kept));
    position = buffer.data();
    end = position + kept + in.gcount();
    return in.gcount() > 0;
}

void TextReader::returnUnread() {
    in.rdbuf()->pubseekoff(position - end, std::ios::cur, std::ios::in);
}

std::string TextReader::found() const {
    if (item.empty()) return whyNothing(in);
    constexpr std::size_t longest = 40;
    std::string shown(item.substr(0, longest));
    std::ranges::replace_if(
        shown, [](unsigned char c) { return c < ' ' || c > '~'; }, '?');
    return '"' + shown + (item.size() > longest ? "...\"" : "\"");
}

std::string BinaryReader::found() const {
    if (!in) return whyNothing(in);
    char text[32];
    return {text, std::to_chars(text, std::end(text), last).ptr};
}

}  // namespace Cubrel
