// Run-time class records: the name of a framework class, its base and, for
// classes the framework makes itself (documents, frames, views), the way to
// make one. Document templates are built from these records.
#pragma once

#include <type_traits>

class CCmdTarget;

struct CRuntimeClass {
    const char* className;
    CCmdTarget* (*create)(); // null for classes that cannot be made from the record
    const CRuntimeClass* baseClass;

    // A new object of the class, or null when the class cannot be made.
    CCmdTarget* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
};

// The record of `cls`; a class that declares no record of its own (and so
// would answer its base's) does not compile.
template <class T>
const CRuntimeClass* RuntimeClassOf()
{
    static_assert(std::is_same_v<decltype(&T::GetRuntimeClass), const CRuntimeClass* (T::*)() const>,
                  "the class has no run-time class record of its own");
    return T::ClassRecord();
}
#define RUNTIME_CLASS(cls) (RuntimeClassOf<cls>())

// In a class: its record, and the virtual that answers it for an object.
#define DECLARE_RUNTIME_CLASS(cls)                                   \
public:                                                              \
    static const CRuntimeClass* ClassRecord();                       \
    const CRuntimeClass* GetRuntimeClass() const override { return ClassRecord(); }

// In the source: the record of a class that cannot be made from it...
#define IMPLEMENT_RUNTIME_CLASS(cls, base)                           \
    const CRuntimeClass* cls::ClassRecord()                          \
    {                                                                \
        static const CRuntimeClass record = {#cls, nullptr, RUNTIME_CLASS(base)}; \
        return &record;                                              \
    }

// ...and of one made with its default constructor.
#define IMPLEMENT_DYNCREATE(cls, base)                               \
    const CRuntimeClass* cls::ClassRecord()                          \
    {                                                                \
        static const CRuntimeClass record = {                        \
            #cls, []() -> CCmdTarget* { return new cls; }, RUNTIME_CLASS(base)}; \
        return &record;                                              \
    }

// ...and of one made by a factory of its own (a function answering cls*).
#define IMPLEMENT_RUNTIME_CLASS_FACTORY(cls, base, factory)          \
    const CRuntimeClass* cls::ClassRecord()                          \
    {                                                                \
        static const CRuntimeClass record = {                        \
            #cls, []() -> CCmdTarget* { return factory(); }, RUNTIME_CLASS(base)}; \
        return &record;                                              \
    }
