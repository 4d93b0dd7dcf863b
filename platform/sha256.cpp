// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/sha256.h"

#include <openssl/evp.h>

namespace qs {

// Computes SHA-256 through OpenSSL's EVP interface and converts digests to and from hex text.
// Reset starts a message, Add feeds it and Finish ends it, all sharing ready_. A failed step
// clears ready_, which turns later Adds into no-ops, so the failure surfaces in Finish.
void Sha256::ContextFree::operator()(void* context) const {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context));
}

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    Reset();
}

Sha256::~Sha256() = default;

void Sha256::Reset() {
    auto* context = static_cast<EVP_MD_CTX*>(context_.get());
    // A failed context allocation leaves ready_ false instead of reaching OpenSSL with null.
    ready_ = context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1;
}

void Sha256::Add(const void* data, std::size_t size) {
    if (ready_ && size > 0) {
        ready_ = EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_.get()), data, size) == 1;
    }
}

bool Sha256::Finish(Sha256Digest& digest) {
    if (!ready_) {
        return false;
    }
    unsigned int length = 0;
    // Cleared before finalizing, so a second Finish returns false until Reset is called.
    ready_ = false;
    return EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_.get()), digest.data(), &length) ==
               1 &&
           length == digest.size();
}

std::string DigestHex(const Sha256Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (const uint8_t byte : digest) {
        // High half first: 0xa5 gives "a5".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xf];
    }
    return text;
}

// Accepts either letter case. A wrong length leaves `digest` untouched, but a bad digit leaves the
// bytes before it already overwritten.
bool DigestFromHex(const std::string& text, Sha256Digest& digest) {
    if (text.size() != digest.size() * 2) {
        return false;
    }
    const auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = value(text[2 * i]);
        const int low = value(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        // "a5" gives 10 * 16 + 5 = 165.
        digest[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

}  // namespace qs
