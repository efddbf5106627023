#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// What a step that talks to the operating system (the viewer, the commands' steps) gives back:
// its value, or the message that tells the user why there is none. Such a step never throws;
// the core layers below it throw their own errors, and only the window and the commands' entry
// functions turn a failure into what the user sees (docs/architecture.md).

struct Failure {
    QString message;
};

template <typename T> class [[nodiscard]] Result {
public:
    Result() : m_state(T{}) {}
    Result(T value) : m_state(std::move(value)) {}
    Result(Failure failure) : m_state(std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    // Empty while ok().
    QString error() const { return ok() ? QString() : std::get<1>(m_state).message; }
    // The failure, to pass on as the failure of a step of another type.
    Failure failure() const { return Failure{error()}; }

private:
    std::variant<T, Failure> m_state;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return !m_failure; }
    explicit operator bool() const { return ok(); }
    QString error() const { return m_failure ? m_failure->message : QString(); }
    Failure failure() const { return Failure{error()}; }

private:
    std::optional<Failure> m_failure;
};

// Runs a call into the core, which throws, and gives its value or its error's message.
template <typename Call> auto Attempt(Call &&call) -> Result<std::invoke_result_t<Call>> {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Call>>) {
            call();
            return {};
        } else {
            return call();
        }
    } catch (const std::exception &error) {
        return Failure{QString::fromUtf8(error.what())};
    }
}
