// CArray: an ordered, growable array whose every indexed access is tested. An index outside
// the array raises CInvalidArgException.
#pragma once

#include "platform/core/exceptions.h"

#include <cstddef>
#include <utility>
#include <vector>

// Every access, const or not, ends in ElementAt or GetAt, which call Check before touching the
// vector.
template <class T> class CArray {
  public:
    std::ptrdiff_t GetSize() const { return static_cast<std::ptrdiff_t>(m_items.size()); }
    std::ptrdiff_t GetCount() const { return GetSize(); }

    T& ElementAt(std::ptrdiff_t i) {
        Check(i);
        return m_items[static_cast<std::size_t>(i)];
    }
    const T& GetAt(std::ptrdiff_t i) const {
        Check(i);
        return m_items[static_cast<std::size_t>(i)];
    }
    T& operator[](std::ptrdiff_t i) { return ElementAt(i); }
    const T& operator[](std::ptrdiff_t i) const { return GetAt(i); }

    // May reallocate the storage, so references taken earlier from ElementAt or GetAt must not be
    // kept across a call. Returns the new item's index: 0 for the first.
    std::ptrdiff_t Add(T item) {
        m_items.push_back(std::move(item));
        return GetSize() - 1;
    }
    void RemoveAll() { m_items.clear(); }

  private:
    void Check(std::ptrdiff_t i) const {
        // With three items, 0 to 2 pass while -1 and 3 throw; an empty array refuses every index.
        if (i < 0 || static_cast<std::size_t>(i) >= m_items.size()) throw CInvalidArgException();
    }
    std::vector<T> m_items;
};
