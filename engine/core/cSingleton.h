#pragma once
// Base of every object that exists once: one instance pointer per type, a second construction throws.

namespace Engine
{

template <class T> class cSingleton
{
public:
    static T* getInstance() { return static_cast<T*>(s_instance); }

protected:
    cSingleton()
    {
        if (s_instance != nullptr)
            throw "Object already exist.";
        s_instance = this;
    }
    virtual ~cSingleton() noexcept(false) { s_instance = nullptr; }

    cSingleton(const cSingleton&) = delete;
    cSingleton& operator=(const cSingleton&) = delete;

private:
    static inline cSingleton* s_instance = nullptr;
};

} // namespace Engine
