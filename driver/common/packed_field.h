// Fields of packed records named by their offset: read and written by copy, so that no pointer, reference
// or member pointer ever assumes an alignment the record does not give.
#pragma once
#include <cstddef>
#include <cstring>

template <class T, class R>
T GetPackedField(const R& rec, size_t offset)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&rec) + offset, sizeof v);
    return v;
}

template <class T, class R>
void SetPackedField(R& rec, size_t offset, T v)
{
    std::memcpy(reinterpret_cast<unsigned char*>(&rec) + offset, &v, sizeof v);
}
