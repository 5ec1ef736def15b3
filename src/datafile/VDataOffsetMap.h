#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Pool offsets by key, for the de-duplication of a file being written: open
// addressing with linear probing in one flat table, so that a million
// distinct values cost no allocation per value. Offset 0 marks a free slot;
// it is never a value's offset, as the header stands there.
template <typename Key> class VDataOffsetMap
{
public:
    VDataOffsetMap() : m_slots(1024, Slot{0, 0}) {}

    // The offset stored for the key; when there is none, stores offset
    // (never 0) and returns it with inserted set.
    uint32_t FindOrInsert(Key key, uint32_t offset, bool& inserted)
    {
        size_t i = SlotOf(key);
        if (m_slots[i].offset != 0)
        {
            inserted = false;
            return m_slots[i].offset;
        }
        // At most 70 % full, so that probes stay short.
        if (10 * (m_size + 1) > 7 * m_slots.size())
        {
            Grow();
            i = SlotOf(key);
        }
        m_slots[i] = Slot{key, offset};
        ++m_size;
        inserted = true;
        return offset;
    }

private:
    struct Slot
    {
        Key key;
        uint32_t offset;
    };

    static size_t Mix(uint64_t x)
    {
        // splitmix64's finaliser: spreads keys that differ in few bits (small
        // integers, doubles with equal exponents) over the whole table.
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        x ^= x >> 31;
        return static_cast<size_t>(x);
    }

    size_t SlotOf(Key key) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = Mix(key) & mask;
        while (m_slots[i].offset != 0 && m_slots[i].key != key)
            i = (i + 1) & mask;
        return i;
    }

    void Grow()
    {
        std::vector<Slot> old(2 * m_slots.size(), Slot{0, 0});
        old.swap(m_slots);
        for (const Slot& s : old)
            if (s.offset != 0)
                m_slots[SlotOf(s.key)] = s;
    }

    std::vector<Slot> m_slots;
    size_t m_size = 0;
};
