#pragma once

#include <QString>

namespace orvane {

// Publishes a program's title in the running-program registry for as long as the object
// lives: the main routine keeps it until the program ends. Publishing fails, with an
// Italian explanation, when the registry is unusable or the title is already held.
class PublishedTitle {
public:
    explicit PublishedTitle(const QString& title);
    ~PublishedTitle();

    PublishedTitle(const PublishedTitle&) = delete;
    PublishedTitle& operator=(const PublishedTitle&) = delete;

    bool isPublished() const;
    QString errorString() const;

private:
    QString publish(const QString& title);

    int m_descriptor = -1;
    QString m_error;
};

} // namespace orvane
