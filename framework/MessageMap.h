// The message map of a framework class: which member answers a window
// message, a command id or a range of ids, and the update of a command's
// menu item or button. Each class builds its map once, naming its base
// class's map; a look-up walks from the class to its bases.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

class CCmdTarget;
class CCmdUI;

class MessageMap {
public:
    using CommandHandler = std::function<bool(CCmdTarget& target, UINT id)>;
    using UpdateHandler = std::function<void(CCmdTarget& target, CCmdUI& ui)>;
    using MessageHandler = std::function<LRESULT(CCmdTarget& target, WPARAM wParam, LPARAM lParam)>;

    explicit MessageMap(const MessageMap* base = nullptr) : base_(base) {}

    // A command handler for one id.
    template <class T>
    MessageMap& OnCommand(UINT id, void (T::*handler)())
    {
        return AddCommand(id, id, [handler](CCmdTarget& t, UINT) { (static_cast<T&>(t).*handler)(); return true; });
    }
    // A handler for every id from `first` to `last`, given the id.
    template <class T>
    MessageMap& OnCommandRange(UINT first, UINT last, void (T::*handler)(UINT))
    {
        return AddCommand(first, last, [handler](CCmdTarget& t, UINT id) { (static_cast<T&>(t).*handler)(id); return true; });
    }
    // A handler that may decline a command (answering false), which then
    // goes on to the next object of the route.
    template <class T>
    MessageMap& OnCommandEx(UINT first, UINT last, bool (T::*handler)(UINT))
    {
        return AddCommand(first, last, [handler](CCmdTarget& t, UINT id) { return (static_cast<T&>(t).*handler)(id); });
    }
    template <class T>
    MessageMap& OnUpdate(UINT id, void (T::*handler)(CCmdUI*))
    {
        return OnUpdateRange(id, id, handler);
    }
    template <class T>
    MessageMap& OnUpdateRange(UINT first, UINT last, void (T::*handler)(CCmdUI*))
    {
        Entry entry;
        entry.first = first;
        entry.last = last;
        entry.update = [handler](CCmdTarget& t, CCmdUI& ui) { (static_cast<T&>(t).*handler)(&ui); };
        entries_.push_back(std::move(entry));
        return *this;
    }
    template <class T>
    MessageMap& OnMessage(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM))
    {
        Entry entry;
        entry.first = entry.last = message;
        entry.message = [handler](CCmdTarget& t, WPARAM w, LPARAM l) { return (static_cast<T&>(t).*handler)(w, l); };
        entries_.push_back(std::move(entry));
        return *this;
    }

    // Offers command `id` to the handlers of this map and its bases, most
    // derived first, until one takes it. True when one did.
    bool DispatchCommand(CCmdTarget& target, UINT id) const;
    // True when some handler of this map or its bases is there for `id`.
    bool HasCommandHandler(UINT id) const;
    // Runs the update handler for `id`; false when there is none.
    bool DispatchUpdate(CCmdTarget& target, CCmdUI& ui) const;
    // Runs the handler of window message `message`; false when there is none.
    bool DispatchMessage(CCmdTarget& target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) const;

private:
    struct Entry {
        UINT first = 0;
        UINT last = 0;
        CommandHandler command;
        UpdateHandler update;
        MessageHandler message;
    };
    MessageMap& AddCommand(UINT first, UINT last, CommandHandler handler);

    const MessageMap* base_;
    std::vector<Entry> entries_;
};

// In a class: its map, and the virtual that answers it for an object.
#define DECLARE_MESSAGE_MAP()                                              \
public:                                                                    \
    static const MessageMap& ThisMessageMap();                             \
    const MessageMap* GetMessageMap() const override { return &ThisMessageMap(); }

// In the source: BEGIN_MESSAGE_MAP(cls, base) map.OnCommand(...); ... END_MESSAGE_MAP()
#define BEGIN_MESSAGE_MAP(cls, base)                                       \
    const MessageMap& cls::ThisMessageMap()                                \
    {                                                                      \
        using ThisClass [[maybe_unused]] = cls;                                           \
        static const MessageMap built = [] {                               \
            MessageMap map(&base::ThisMessageMap());

#define END_MESSAGE_MAP()                                                  \
            return map;                                                    \
        }();                                                               \
        return built;                                                      \
    }
