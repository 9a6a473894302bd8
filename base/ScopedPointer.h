#pragma once

// Owns one object and deletes it, through its virtual destructor, when the guard ends.
template<typename T>
class ScopedPointer {
public:
    explicit ScopedPointer(T* object = nullptr)
        : object(object)
    {
    }
    ~ScopedPointer() { delete object; }
    ScopedPointer(const ScopedPointer&) = delete;
    ScopedPointer& operator=(const ScopedPointer&) = delete;

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    T* release()
    {
        T* released = object;
        object = nullptr;
        return released;
    }

private:
    T* object { nullptr };
};

// Owns an array and deletes it with array delete when the guard ends.
template<typename T>
class ScopedArray {
public:
    explicit ScopedArray(T* items = nullptr)
        : items(items)
    {
    }
    ~ScopedArray() { delete[] items; }
    ScopedArray(const ScopedArray&) = delete;
    ScopedArray& operator=(const ScopedArray&) = delete;

    T* get() const { return items; }
    T& operator[](int index) const { return items[index]; }

private:
    T* items { nullptr };
};
