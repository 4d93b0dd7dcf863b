// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// SHA-256 of a stream of bytes, fed piece by piece, through the system's crypto library
// (which uses the processor's SHA instructions where it has them). One object per stream;
// not shared between threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qs {

using Sha256Digest = std::array<uint8_t, 32>;

// The digest as 64 lower-case hex digits, and back; false for any other text.
[[nodiscard]] std::string DigestHex(const Sha256Digest& digest);
[[nodiscard]] bool DigestFromHex(const std::string& text, Sha256Digest& digest);

class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // Whether the library gave a working context; without one every call does nothing and
    // Finish fails.
    [[nodiscard]] bool Ready() const { return ready_; }
    // Starts a new stream.
    void Reset();
    void Add(const void* data, std::size_t size);
    // The digest of what was added since the last Reset; false when the library failed.
    [[nodiscard]] bool Finish(Sha256Digest& digest);

  private:
    struct ContextFree {
        void operator()(void* context) const;
    };
    std::unique_ptr<void, ContextFree> context_;
    bool ready_ = false;
};

}  // namespace qs
