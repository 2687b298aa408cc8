#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace orvane::test {

struct RegisteredTest {
    const char* name;
    std::function<std::unique_ptr<QObject>()> create;
};

std::vector<RegisteredTest>& registeredTests();

template <typename T> struct TestRegistration {
    explicit TestRegistration(const char* name)
    {
        registeredTests().push_back({ name, [] { return std::make_unique<T>(); } });
    }
};

template <typename T, typename Argument> struct TestRegistrationWith {
    TestRegistrationWith(const char* name, Argument argument)
    {
        registeredTests().push_back({ name, [argument] { return std::make_unique<T>(argument); } });
    }
};

} // namespace orvane::test

// Put once in a test's .cpp, after the class: the shared main runs it.
#define ORVANE_TEST(Class) static const orvane::test::TestRegistration<Class> registration_##Class(#Class);

// Registers a test class once per constructor argument, e.g. once per engine.
#define ORVANE_TEST_WITH(Class, tag, argument)                                                                         \
    static const orvane::test::TestRegistrationWith<Class, decltype(argument)> registration_##Class##_##tag(           \
        #Class "/" #tag, argument);
