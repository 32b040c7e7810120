/*
 * Two flag bits in m_flags keep an object's members from being freed twice, whether Release or the
 * destructor comes first. Release on a heap object marks itself and then deletes, so each
 * destructor skips its own Release. Direct destruction marks kDestructorRunning instead, so the
 * chain ends here without a delete.
 */
#include "foundation/VObject.h"

#include <cstdlib>
#include <cstring>

VObject::VObject()
{
    RegisterClassInfo(VObject::ClassName(), uint32_t(sizeof(VObject)));
}

VObject::~VObject()
{
    if (BeginDestructorRelease())
        VObject::Release();
}

const char* VObject::ClassName()
{
    static const char name[] = "VObject";
    return name;
}

bool VObject::IsKindOf(const char* className) const
{
    return className == VObject::ClassName();
}

VObject* VObject::New() const
{
    VObject* made = new VObject();
    // Links the creator only if the registered name is the object's own identity, an address
    // comparison.
    if (made->IsA(made->RegisteredClassName()))
        made->SetCreator(this);
    return made;
}

bool VObject::IsA(const char* className) const
{
    return className == VObject::ClassName();
}

void VObject::Release()
{
    if (m_flags & kReleaseUnderWay)
        return;
    m_flags |= kReleaseUnderWay;
    if (!(m_flags & kDestructorRunning))
        delete this;
}

bool VObject::BeginDestructorRelease()
{
    if (m_flags & (kReleaseUnderWay | kDestructorRunning))
        return false;
    m_flags |= kDestructorRunning;
    return true;
}

void VObject::RegisterClassInfo(const char* className, uint32_t objectSize)
{
    // Base constructors run first, so the last call, from the most derived class, leaves its
    // record.
    m_className = className;
    m_objectSize = objectSize;
    m_flags |= kClassRegistered;
}

// Kept out of line so that the compiler never treats the zero fill as a dead
// store before the constructor: members a constructor leaves alone read as 0.
void* VObject::operator new(std::size_t size)
{
    // malloc(0) may return null, which would pass for exhaustion.
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    std::memset(block, 0, size);
    return block;
}

void VObject::operator delete(void* block) noexcept
{
    std::free(block);
}

void VObject::operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
