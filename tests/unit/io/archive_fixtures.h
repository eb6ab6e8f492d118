// Small compressed data and tar archives made by the tests themselves, with the libraries'
// own encoders, so that the readers are checked against independent writers.
#pragma once

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "io/io_stream_memory.h"

namespace fixtures {

// Writing leaves the position at the end, so the stream is rewound before it is handed out.
// Without that a reader would find no data.
inline std::unique_ptr<io_stream> memory_stream(const std::string &bytes) {
  auto stream = std::make_unique<io_stream_memory>();
  stream->write(bytes.data(), bytes.size());
  stream->seek(0, IO_SEEK_SET);
  return stream;
}

// Reads until the end or an error, in pieces of the given size; last gets the final result.
inline std::string read_all(io_stream &stream, size_t piece = 16384, int64_t *last = nullptr) {
  std::string out, buffer(piece, '\0');
  int64_t got;
  // Both 0 and a negative result stop the loop, and only last tells them apart: 0 is the end, a
  // negative value an error. Bytes read before an error are still returned. A piece of 0 would
  // stop at once.
  while ((got = stream.read(&buffer[0], piece)) > 0)
    out.append(buffer, 0, static_cast<size_t>(got));
  if (last)
    *last = got;
  return out;
}

// Compares long byte strings without printing them whole.
inline ::testing::AssertionResult same_bytes(const std::string &got, const std::string &wanted) {
  if (got == wanted)
    return ::testing::AssertionSuccess();
  // If one string is the beginning of the other, this stops at the shorter length: "abc" against
  // "abcd" gives 3.
  size_t at = 0;
  while (at < got.size() && at < wanted.size() && got[at] == wanted[at])
    ++at;
  return ::testing::AssertionFailure() << "got " << got.size() << " bytes, wanted " << wanted.size()
                                       << ", first difference at " << at;
}

// Text that compresses like real files do, not like runs of one byte.
inline std::string sample_text(size_t length, unsigned seed = 1) {
  std::string out;
  unsigned state = seed;
  while (out.size() < length) {
    // Unsigned arithmetic wraps by definition, so a seed gives the same text on each run.
    // Different seeds let a test tell two entries' data apart.
    state = state * 1103515245u + 12345u;
    out += "line " + std::to_string(state % 997) + " of the sample\n";
  }
  // The last line usually runs past the wanted length and is cut here.
  out.resize(length);
  return out;
}

inline std::string gzip_bytes(const std::string &data) {
  z_stream stream{};
  // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer in place of
  // its own.
  if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // The output is compressed in a single call, so the buffer must hold all of it. With too little
  // room deflate would not return Z_STREAM_END and this would throw.
  std::string out(deflateBound(&stream, data.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef *>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
    throw std::runtime_error("deflate");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline std::string bzip2_bytes(const std::string &data) {
  // One percent more than the input plus 600 bytes is the room bzip2 asks for. length goes in as
  // the capacity and comes back as the compressed size.
  std::string out(data.size() + data.size() / 100 + 600, '\0');
  unsigned int length = static_cast<unsigned int>(out.size());
  if (BZ2_bzBuffToBuffCompress(&out[0], &length, const_cast<char *>(data.data()),
                               static_cast<unsigned int>(data.size()), 9, 0, 0) != BZ_OK)
    throw std::runtime_error("BZ2_bzBuffToBuffCompress");
  out.resize(length);
  return out;
}

inline std::string lzma_encode(const std::string &data, bool legacy) {
  lzma_stream stream = LZMA_STREAM_INIT;
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 6);
  // legacy picks the old .lzma container, the other branch .xz with a CRC64 check. options matters
  // to the first alone.
  lzma_ret started = legacy ? lzma_alone_encoder(&stream, &options) : lzma_easy_encoder(&stream, 6, LZMA_CHECK_CRC64);
  if (started != LZMA_OK)
    throw std::runtime_error("lzma encoder");
  // Half as much again plus 4096 bytes leaves room for data that does not compress, since
  // lzma_code is called once and must finish.
  std::string out(data.size() + data.size() / 2 + 4096, '\0');
  stream.next_in = reinterpret_cast<const uint8_t *>(data.data());
  stream.avail_in = data.size();
  stream.next_out = reinterpret_cast<uint8_t *>(&out[0]);
  stream.avail_out = out.size();
  if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
    throw std::runtime_error("lzma_code");
  out.resize(stream.total_out);
  lzma_end(&stream);
  return out;
}

inline std::string xz_bytes(const std::string &data) { return lzma_encode(data, false); }
inline std::string lzma_alone_bytes(const std::string &data) { return lzma_encode(data, true); }

// One tar entry: header, data and padding. magic "gnu" or "posix".
struct TarEntry {
  std::string name;
  char type = '0';
  std::string data;
  std::string link;
  unsigned mode = 0644;
  // A fixed time keeps the bytes of an archive the same on each run.
  unsigned long mtime = 1700000000;
  std::string prefix;
  std::string magic = "gnu";
  // A size field that disagrees with the data (for long-name records that claim more).
  long long claimed_size = -1;
};

inline TarEntry tar_item(const std::string &name, char type, const std::string &data = "",
                         const std::string &link = "") {
  TarEntry entry;
  entry.name = name;
  entry.type = type;
  entry.data = data;
  entry.link = link;
  return entry;
}

inline void put_octal(char *field, size_t width, unsigned long long value) {
  // Writes width - 1 digits with leading zeros and a closing zero byte: 0644 in a field of 8 gives
  // "0000644".
  std::snprintf(field, width, "%0*llo", static_cast<int>(width - 1), value);
}

inline std::string tar_entry(const TarEntry &entry) {
  char header[512] = {};
  // A name of 100 bytes fills the field without a closing zero, and a longer one is cut. The link
  // and prefix fields are filled the same way.
  std::memcpy(header, entry.name.data(), entry.name.size() < 100 ? entry.name.size() : 100);
  put_octal(header + 100, 8, entry.mode);
  put_octal(header + 108, 8, 0);
  put_octal(header + 116, 8, 0);
  // A claimed size of 0 or more goes into the header as it is, while the data written below keeps
  // its real length.
  put_octal(header + 124, 12,
            entry.claimed_size >= 0 ? static_cast<unsigned long long>(entry.claimed_size) : entry.data.size());
  put_octal(header + 136, 12, entry.mtime);
  header[156] = entry.type;
  std::memcpy(header + 157, entry.link.data(), entry.link.size() < 100 ? entry.link.size() : 100);
  // Magic and version together are 8 bytes. The POSIX literal is in two pieces because "\000" in
  // one piece would be read as a single octal escape.
  if (entry.magic == "gnu")
    std::memcpy(header + 257, "ustar  \0", 8);
  else
    std::memcpy(header + 257,
                "ustar\0"
                "00",
                8);
  std::memcpy(header + 345, entry.prefix.data(), entry.prefix.size() < 155 ? entry.prefix.size() : 155);
  // The checksum is taken with its own field counted as eight blanks, so this comes after all
  // other fields are filled in.
  std::memset(header + 148, ' ', 8);
  unsigned sum = 0;
  for (unsigned char c : header)
    sum += c;
  // Six digits are enough, as 512 bytes of 255 add up to octal 377000. With the closing zero they
  // take 7 bytes, and the eighth stays a blank.
  std::snprintf(header + 148, 8, "%06o", sum);
  std::string out(header, sizeof header);
  out += entry.data;
  // The outer remainder keeps data that already fills whole blocks from getting another: 512 bytes
  // need 0 more, 513 need 511.
  out.append((512 - entry.data.size() % 512) % 512, '\0');
  return out;
}

// A GNU long-name record followed by the entry it names.
inline std::string tar_long_name_entry(TarEntry entry) {
  TarEntry record;
  record.name = "././@LongLink";
  record.type = 'L';
  record.data = entry.name + std::string(1, '\0');
  // The entry's own header keeps the first 99 bytes, so a reader that ignored the record would
  // show a shortened name.
  entry.name = entry.name.substr(0, 99);
  return tar_entry(record) + tar_entry(entry);
}

// Two blocks of zeros mark the end of a tar archive.
inline std::string tar_end() { return std::string(1024, '\0'); }

} // namespace fixtures
