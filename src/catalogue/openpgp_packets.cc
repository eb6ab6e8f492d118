/*
 * Walks OpenPGP packets and signature subpackets with one shared loop, handing each body to a
 * handler as a bounded range, and reads big-endian numbers and MPIs out of such ranges. The ranges
 * share one stream, but each remembers its own position and seeks back to it before reading, so a
 * handler may walk a nested area and then go on with its own body. Missing octets come back as
 * negative values, which must be tested before use.
 */
#include "catalogue/openpgp_packets.h"

#include "frame/messages.h"
#include "io/io_stream.h"

void signature_note(int64_t number, const char *text) {
  note(msg::gcrypt_error, static_cast<int>(number), text);
}

PacketBody::PacketBody(io_stream &stream, int64_t start, int64_t length)
    : stream_(stream), start_(start), end_(start + length), position_(start) {}

bool PacketBody::read(void *buffer, size_t count) {
  // The cast is sound because the position stays within the range, so remaining() is not negative.
  if (count > static_cast<uint64_t>(remaining()))
    return false;
  if (count == 0)
    return true;
  // Walks of enclosed areas move the shared stream; each range keeps its own place.
  if (stream_.tell() != position_ && stream_.seek(position_, IO_SEEK_SET) != 0)
    return false;
  if (stream_.read(buffer, count) != static_cast<int64_t>(count)) {
    position_ = end_; // the stream is shorter than the range claimed
    return false;
  }
  position_ += static_cast<int64_t>(count);
  return true;
}

int PacketBody::octet() {
  unsigned char value;
  return read(&value, 1) ? value : -1;
}

// Four octets give at most 4294967295, which int64_t keeps distinct from the -1 for failure.
int64_t PacketBody::number(int count) {
  unsigned char octets[4];
  if (count > 4 || !read(octets, static_cast<size_t>(count)))
    return -1;
  int64_t value = 0;
  for (int i = 0; i < count; ++i)
    value = (value << 8) | octets[i];
  return value;
}

// Moves only this range's position; the stream follows at the next read.
bool PacketBody::seek(int64_t position) {
  if (position < start_ || position > end_)
    return false;
  position_ = position;
  return true;
}

namespace {

// -1 when the octets are missing, -2 for a partial body length (an indefinite stream of chunks,
// which a signature or a key never needs).
int64_t new_format_length(PacketBody &in) {
  const int first = in.octet();
  if (first < 0)
    return -1;
  if (first < 192)
    return first;
  // Two octets cover 192 to 8383: 193 followed by 10 gives (1 << 8) + 10 + 192 = 458.
  if (first <= 223) {
    const int second = in.octet();
    return second < 0 ? -1 : ((first - 192) << 8) + second + 192;
  }
  if (first == 255)
    return in.number(4);
  return -2;
}

bool walk(io_stream &stream, int64_t start, int64_t length, const PacketHandler &handler,
          bool subpackets) {
  if (start < 0 || length < 0) {
    signature_note(length, "malformed packet");
    return false;
  }
  // Headers are read inside the range too: a length that runs past it is a missing length.
  PacketBody range(stream, start, length);
  for (int64_t pos = start; range.end() - pos != 0;) {
    range.seek(pos);
    int tag;
    int64_t body_length;
    if (subpackets) {
      // The type octet is counted in the subpacket's length.
      body_length = new_format_length(range) - 1;
      // A subpacket length of 0 has made body_length -1 by now, which is refused below.
      tag = range.octet();
      if (tag < 0)
        tag = 255;
    } else {
      const int header = range.octet();
      if (header < 0 || !(header & 0x80)) {
        signature_note(header, "illegal tag.");
        return false;
      }
      if (header & 0x40) {
        tag = header & 0x3f;
        body_length = new_format_length(range);
      } else {
        // An old-format header of 0x99 gives tag 6 and length type 1, so two length octets follow.
        tag = (header >> 2) & 0x0f;
        static const int octets_of_type[] = {1, 2, 4};
        // Type 3 carries no length, and refusing it also keeps the index inside the three-entry
        // table.
        if ((header & 3) == 3) {
          signature_note(header, "illegal old tag.");
          return false;
        }
        body_length = range.number(octets_of_type[header & 3]);
        if (body_length < 0) {
          signature_note(-1, "invalid packet");
          return false;
        }
      }
    }
    if (body_length < 0) {
      signature_note(body_length, "invalid packet");
      return false;
    }
    if (body_length > range.remaining()) {
      signature_note(body_length, "malformed packet");
      return false;
    }
    PacketBody body(stream, range.position(), body_length);
    stream.seek(body.start(), IO_SEEK_SET);
    if (handler(tag, body, pos) == 1)
      return true;
    // The next header is found from the declared length, so a handler may leave its body partly
    // read.
    pos = body.end();
  }
  return true;
}

} // namespace

bool walk_packets(io_stream &stream, int64_t start, int64_t length, const PacketHandler &handler) {
  return walk(stream, start, length, handler, false);
}

bool walk_subpackets(io_stream &stream, int64_t start, int64_t length, const PacketHandler &handler) {
  return walk(stream, start, length, handler, true);
}

int read_mpi(PacketBody &body, MpiPtr &mpi) {
  const int64_t bits = body.number(2);
  if (bits < 0)
    return -1;
  unsigned char octets[8192]; // 65535 bits at most
  // Rounds up to whole octets: 2047 bits take 256, and 65535 take 8192, exactly the buffer.
  const size_t count = static_cast<size_t>(bits + 7) / 8;
  if (!body.read(octets, count))
    return -2;
  gcry_mpi_t value = nullptr;
  if (gcry_mpi_scan(&value, GCRYMPI_FMT_USG, octets, count, nullptr) != 0)
    return -3;
  // The caller's number is replaced, and ownership passed on, only after a successful scan.
  mpi.reset(value);
  return 0;
}
