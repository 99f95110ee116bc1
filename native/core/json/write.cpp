#include "core/json/write.hpp"

#include <array>
#include <charconv>

namespace korvel::json {
namespace {

// For each byte: 0 = copy, 'u' = \u00XX, otherwise the letter after the backslash.
constexpr std::array<char, 256> kEscapes = [] {
  std::array<char, 256> t{};
  for (int c = 0; c < 0x20; ++c)
    t[c] = 'u';
  t['\b'] = 'b';
  t['\t'] = 't';
  t['\n'] = 'n';
  t['\f'] = 'f';
  t['\r'] = 'r';
  t['"'] = '"';
  t['\\'] = '\\';
  return t;
}();

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

void write_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t run = 0;  // start of the pending run of bytes copied as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char esc = kEscapes[static_cast<unsigned char>(text[i])];
    if (esc == 0) continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    out += '\\';
    if (esc == 'u') {
      const auto c = static_cast<unsigned char>(text[i]);
      out += "u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += esc;
    }
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

void write_integer(std::string& out, std::int64_t n) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  (void)ec;
  out.append(buf, end);
}

void write_bool(std::string& out, bool b) {
  out += b ? "true" : "false";
}

void write_value(std::string& out, const Value& value) {
  switch (value.kind()) {
    case Value::Kind::null:
      write_null(out);
      return;
    case Value::Kind::boolean:
      write_bool(out, value.as_bool());
      return;
    case Value::Kind::number:
      out += value.as_number().text;
      return;
    case Value::Kind::string:
      write_string(out, value.as_string());
      return;
    case Value::Kind::array: {
      ArrayWriter w(out);
      for (const auto& item : value.items())
        write_value(w.next(), item);
      return;
    }
    case Value::Kind::object: {
      ObjectWriter w(out);
      for (const auto& [k, v] : value.members())
        write_value(w.key(k), v);
      return;
    }
  }
}

std::string to_text(const Value& value) {
  std::string out;
  write_value(out, value);
  return out;
}

void write_into(std::string& out, const std::string& text) {
  write_string(out, text);
}
void write_into(std::string& out, bool b) {
  write_bool(out, b);
}
void write_into(std::string& out, std::uint8_t n) {
  write_integer(out, n);
}
void write_into(std::string& out, std::int16_t n) {
  write_integer(out, n);
}
void write_into(std::string& out, std::int64_t n) {
  write_integer(out, n);
}
void write_into(std::string& out, const Uuid& id) {
  write_string(out, id.hyphenated());
}

void write_into(std::string& out, const Value& value) {
  write_value(out, value);
}

std::string& ObjectWriter::key(std::string_view name) {
  if (!first_) out_ += ',';
  first_ = false;
  write_string(out_, name);
  out_ += ':';
  return out_;
}

}  // namespace korvel::json
