#pragma once

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// What tests replace (message boxes, the folder picker, the viewer, the clock, the date format)
// is a Seam: a function with a real behaviour that a test may set and that ResetAll() puts back.
// Process-wide state a test must start afresh registers an OnReset beside it, so one call
// between tests undoes everything. This folder stands on nothing of ours: every layer may use it.

namespace seams {

class Resettable {
public:
    Resettable() { registry().push_back(this); }
    virtual ~Resettable() { std::erase(registry(), this); }
    Resettable(const Resettable &) = delete;
    Resettable &operator=(const Resettable &) = delete;

    virtual void reset() = 0;

    static void resetAll() {
        for (Resettable *item : registry())
            item->reset();
    }

private:
    static std::vector<Resettable *> &registry() {
        static std::vector<Resettable *> items;
        return items;
    }
};

template <typename Signature> class Seam;

template <typename Return, typename... Args> class Seam<Return(Args...)> final : public Resettable {
public:
    using Function = std::function<Return(Args...)>;

    // real may be empty: then, until something is set, a call does nothing and returns Return{}.
    explicit Seam(Function real = {}) : m_real(std::move(real)) {}

    // An empty function puts the real one back.
    void set(Function replacement) { m_replacement = std::move(replacement); }
    void reset() override { m_replacement = nullptr; }
    bool isSet() const { return bool(m_replacement); }

    Return operator()(Args... args) const {
        if (m_replacement)
            return m_replacement(std::forward<Args>(args)...);
        if (m_real)
            return m_real(std::forward<Args>(args)...);
        if constexpr (!std::is_void_v<Return>)
            return Return{};
    }

private:
    Function m_real;
    Function m_replacement;
};

// State reset together with the seams.
class OnReset final : public Resettable {
public:
    explicit OnReset(std::function<void()> action) : m_action(std::move(action)) {}
    void reset() override { m_action(); }

private:
    std::function<void()> m_action;
};

// Puts every seam back to its real behaviour and every registered state to its start.
inline void ResetAll() {
    Resettable::resetAll();
}

} // namespace seams
