// Makes an object and initialises it in one step: the path of every command
// made for a menu item or a request.
#pragma once

#include <new>
#include <utility>

// A new `T` on which Init(args...) succeeded; null, with nothing kept, when
// memory runs out or Init refuses the arguments.
template <class T, class... Args>
T* NewInitialised(Args&&... args)
{
    T* object = nullptr;
    try {
        object = new T;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!object->Init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    return object;
}
