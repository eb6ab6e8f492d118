// The little of OpenPGP (RFC 4880) that catalogue signatures and public-key files need: walking
// packets and signature subpackets, and reading multi-precision integers. Every error is reported
// with note 132.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "catalogue/signature_handles.h"

class io_stream;

// Note 132 with a number and one of the signature check's texts.
void signature_note(int64_t number, const char *text);

// A range of a stream, read front to back: no read goes past its end, so a field that claims
// more than its packet holds reads as missing instead of reaching into the next packet.
class PacketBody {
public:
  PacketBody(io_stream &stream, int64_t start, int64_t length);

  io_stream &stream() { return stream_; }
  int64_t start() const { return start_; }
  int64_t end() const { return end_; }
  int64_t length() const { return end_ - start_; }
  int64_t position() const { return position_; }
  int64_t remaining() const { return end_ - position_; }

  // All count octets, or false (and the position is then unknown).
  bool read(void *buffer, size_t count);
  // One octet, or -1.
  int octet();
  // count (at most 4) octets as a big-endian number, or -1.
  int64_t number(int count);
  // Only inside the range, its end included.
  bool seek(int64_t position);

private:
  io_stream &stream_;
  int64_t start_, end_, position_;
};

// Called for each packet (or subpacket) with its tag (or type), its body and the position of its
// header; a result of 1 ends the walk.
using PacketHandler = std::function<int(int tag, PacketBody &body, int64_t packet_start)>;

// Walks the packets in [start, start + length). False when the walk ended on an error (already
// noted); a handler's 1 is not an error.
bool walk_packets(io_stream &stream, int64_t start, int64_t length, const PacketHandler &handler);
// The same over a signature's subpacket area.
bool walk_subpackets(io_stream &stream, int64_t start, int64_t length, const PacketHandler &handler);

// 0 and the number; -1 when the bit count is missing, -2 when the octets are, -3 when the library
// refuses them.
int read_mpi(PacketBody &body, MpiPtr &mpi);
