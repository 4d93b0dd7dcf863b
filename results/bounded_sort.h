// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// An in-place sort of an array that stays inside the array and ends whatever the
// comparator answers: every loop is bounded by indices, never by what a comparison says,
// and the array always ends up a permutation of what it held. A comparator that is not a
// strict weak ordering only makes the order arbitrary. Stable when memory for a merge
// buffer is available (a merge sort); otherwise an in-place heap sort. Allocates at most
// one buffer of `count` elements per call, nothing per comparison. Runs on the calling
// thread; the array must not change meanwhile.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace qs {
namespace bounded_sort_detail {

inline constexpr std::size_t kRunLength = 16;

template <class T, class Less>
void InsertionSortRuns(T* items, std::size_t count, Less& less) {
    for (std::size_t start = 0; start < count; start += kRunLength) {
        const std::size_t end = std::min(start + kRunLength, count);
        for (std::size_t i = start + 1; i < end; ++i) {
            T moving = std::move(items[i]);
            std::size_t j = i;
            while (j > start && less(moving, items[j - 1])) {
                items[j] = std::move(items[j - 1]);
                --j;
            }
            items[j] = std::move(moving);
        }
    }
}

// Merges from[lo, mid) and from[mid, hi) into to[lo, hi); equal elements keep their order.
template <class T, class Less>
void Merge(T* from, T* to, std::size_t lo, std::size_t mid, std::size_t hi, Less& less) {
    std::size_t i = lo;
    std::size_t j = mid;
    std::size_t k = lo;
    while (i < mid && j < hi) {
        to[k++] = less(from[j], from[i]) ? std::move(from[j++]) : std::move(from[i++]);
    }
    while (i < mid) {
        to[k++] = std::move(from[i++]);
    }
    while (j < hi) {
        to[k++] = std::move(from[j++]);
    }
}

template <class T, class Less>
void MergeSort(T* items, T* buffer, std::size_t count, Less& less) {
    InsertionSortRuns(items, count, less);
    T* from = items;
    T* to = buffer;
    for (std::size_t width = kRunLength; width < count; width *= 2) {
        for (std::size_t lo = 0; lo < count; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, count);
            const std::size_t hi = std::min(mid + width, count);
            Merge(from, to, lo, mid, hi, less);
        }
        std::swap(from, to);
    }
    if (from != items) {
        std::move(from, from + count, items);
    }
}

template <class T, class Less>
void SiftDown(T* items, std::size_t root, std::size_t count, Less& less) {
    for (;;) {
        std::size_t largest = root;
        const std::size_t left = 2 * root + 1;
        const std::size_t right = left + 1;
        if (left < count && less(items[largest], items[left])) {
            largest = left;
        }
        if (right < count && less(items[largest], items[right])) {
            largest = right;
        }
        if (largest == root) {
            return;
        }
        std::swap(items[root], items[largest]);
        root = largest;  // strictly grows, so the loop ends
    }
}

template <class T, class Less>
void HeapSort(T* items, std::size_t count, Less& less) {
    for (std::size_t i = count / 2; i-- > 0;) {
        SiftDown(items, i, count, less);
    }
    for (std::size_t end = count; end-- > 1;) {
        std::swap(items[0], items[end]);
        SiftDown(items, 0, end, less);
    }
}

}  // namespace bounded_sort_detail

// Sorts items[0, count) by `less` (true when its first argument goes first).
template <class T, class Less>
void BoundedSort(T* items, std::size_t count, Less less) {
    if (count < 2) {
        return;
    }
    std::unique_ptr<T[]> buffer(new (std::nothrow) T[count]);
    if (buffer) {
        bounded_sort_detail::MergeSort(items, buffer.get(), count, less);
    } else {
        bounded_sort_detail::HeapSort(items, count, less);
    }
}

}  // namespace qs
