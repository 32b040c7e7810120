// Root of every in-house class: identity by class-name address, a record of
// the most derived class's name and size, zero-filled allocation and the
// Release protocol that frees an object's members exactly once.
//
// Identity. Each class owns one constant name string; its address (returned
// by the static ClassName()) is the class identity. IsA compares with the
// class's own address only, IsKindOf with its own and every named ancestor's.
// Addresses are compared, never characters.
//
// Declaring a class. Put V_DECLARE_CLASS(ThisClass, BaseClass) in the class
// body (it leaves the access at public). It declares ClassName() with a name
// string spelled like the class, IsKindOf, IsA, and RegisterOwnClass(). Add
// V_DECLARE_NEW(ThisClass) to a concrete class with a default constructor to
// get New(). A class that declares neither (an abstract base) is seen by
// identity tests as its nearest named ancestor. Every constructor of a
// declared class calls RegisterOwnClass() in its body.
//
// Disposal. A class that owns members overrides Release and its destructor
// (V_DESTRUCTOR_RELEASES(ThisClass) writes that destructor). A class that
// overrides a virtual operation its base's Release calls also needs that
// destructor, so that the chain runs while the object is still its own class:
//
//     class VThing : public VObject {
//         V_DECLARE_CLASS(VThing, VObject)
//         V_DECLARE_NEW(VThing)
//         VThing() { RegisterOwnClass(); }
//         ~VThing() override { if (BeginDestructorRelease()) VThing::Release(); }
//         void Release() override
//         {
//             HGLOBAL block = m_block; // clear the member first: a nested
//             m_block = nullptr;        // Release must find nothing to free
//             if (block) GlobalFree(block);
//             VObject::Release();       // always last: the base's Release
//         }
//     private:
//         HGLOBAL m_block = nullptr;
//     };
//
// Release on a heap object frees the members of every class in the chain and
// then deletes the object once. Deleting the object, or leaving the scope of
// one on the stack or inside another object, frees the members through the
// same chain without freeing the object's memory a second time. Never call
// Release on an object that was not made with new.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

class VObject {
public:
    enum Flags : uint32_t {
        kReleaseUnderWay = 2,
        kDestructorRunning = 4,
        kClassRegistered = 8,
    };

    VObject();
    VObject(const VObject&) = delete;
    VObject& operator=(const VObject&) = delete;

    // Virtual operations in their fixed order; derived classes append theirs.
    virtual bool IsKindOf(const char* className) const;
    virtual VObject* New() const;
    virtual bool IsA(const char* className) const;
    virtual ~VObject();
    virtual void Release();

    static const char* ClassName();

    // Zero-filled allocation for every in-house class; throws std::bad_alloc.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;
    static void operator delete(void*, void*) noexcept {}

    void RegisterClassInfo(const char* className, uint32_t objectSize);

    // Called by an owner once it has made and set up a member object.
    void Adopt(VObject* member) { (void)member; }

    const char* RegisteredClassName() const { return m_className; }
    uint32_t ObjectSize() const { return m_objectSize; }
    uint32_t ObjectFlags() const { return m_flags; }
    VObject* Creator() const { return m_creator; }

protected:
    // For destructors: true (and marks the destructor as running) when no
    // release or destruction is under way yet, so the caller's own Release
    // must run now to free its members.
    bool BeginDestructorRelease();
    bool IsReleaseUnderWay() const { return (m_flags & kReleaseUnderWay) != 0; }
    void SetCreator(const VObject* creator) { m_creator = const_cast<VObject*>(creator); }
    void RegisterOwnClass() { RegisterClassInfo(ClassName(), sizeof(VObject)); }

private:
    const char* m_className = nullptr;
    uint32_t m_objectSize = 0;
    uint32_t m_flags = 0;
    VObject* m_creator = nullptr;
};

// Identity of a named class; see the header comment.
#define V_DECLARE_CLASS(ThisClass, BaseClass)                                   \
public:                                                                         \
    static const char* ClassName()                                              \
    {                                                                           \
        static const char name[] = #ThisClass;                                  \
        return name;                                                            \
    }                                                                           \
    bool IsKindOf(const char* className) const override                        \
    {                                                                           \
        return className == ThisClass::ClassName() || BaseClass::IsKindOf(className); \
    }                                                                           \
    bool IsA(const char* className) const override                             \
    {                                                                           \
        return className == ThisClass::ClassName();                             \
    }                                                                           \
                                                                                \
protected:                                                                      \
    void RegisterOwnClass()                                                     \
    {                                                                           \
        RegisterClassInfo(ThisClass::ClassName(), uint32_t(sizeof(ThisClass))); \
    }                                                                           \
                                                                                \
public:

// A fresh object of the same class; its creator link is the object asked.
#define V_DECLARE_NEW(ThisClass)                                                \
public:                                                                         \
    VObject* New() const override                                               \
    {                                                                           \
        ThisClass* made = new ThisClass();                                      \
        if (made->IsA(made->RegisteredClassName()))                             \
            made->SetCreator(this);                                             \
        return made;                                                            \
    }

// The destructor of a class with its own Release: runs the class's Release
// chain unless a release or destruction is already under way.
#define V_DESTRUCTOR_RELEASES(ThisClass)                                        \
public:                                                                         \
    ~ThisClass() override                                                       \
    {                                                                           \
        if (BeginDestructorRelease())                                           \
            ThisClass::Release();                                               \
    }
