// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace qs {
namespace {

// Checks SHA-256 digests against known values and their conversion to and from hex text. The
// helper hashes the bytes in runs of at most piece, which must not be zero or the loop would never
// advance; empty input reaches Finish without any Add.
std::string DigestOf(const std::string& bytes, std::size_t piece) {
    Sha256 hash;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        hash.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    Sha256Digest digest{};
    EXPECT_TRUE(hash.Finish(digest));
    return DigestHex(digest);
}

// The published test vectors, fed whole and in pieces that cut the 64-byte blocks.
TEST(Sha256, KnownDigestsWhateverThePieces) {
    const std::string million(1000000, 'a');
    struct Case {
        std::string bytes;
        const char* digest;
    } const cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        // Only the million bytes are really split: 63 gives 15873 pieces plus one byte, drifting
        // across block edges, while 16384 is exactly 256 blocks.
        for (const std::size_t piece :
             {std::size_t{1000000}, std::size_t{63}, std::size_t{16384}}) {
            EXPECT_EQ(DigestOf(c.bytes, piece), c.digest);
        }
    }
}

TEST(Sha256, HexRoundTripRefusesWhatIsNoDigest) {
    Sha256Digest digest{};
    const std::string text = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    ASSERT_TRUE(DigestFromHex(text, digest));
    EXPECT_EQ(DigestHex(digest), text);
    EXPECT_FALSE(DigestFromHex(text.substr(1), digest));
    // Still 64 characters long, so only the non-hex digit can get it refused.
    EXPECT_FALSE(DigestFromHex("g" + text.substr(1), digest));
}

}  // namespace
}  // namespace qs
