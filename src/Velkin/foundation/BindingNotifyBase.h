#pragma once

#include <QObject>
#include <QString>
#include <cmath>
#include <optional>
#include <type_traits>

// Base of view models, the link object and the text model: a property-changed
// signal carrying the property's name, raised by Set only on a real change.
class BindingNotifyBase : public QObject
{
    Q_OBJECT
public:
    explicit BindingNotifyBase(QObject *parent = nullptr) : QObject(parent) {}

    // Assigns value to storage and raises PropertyChanged(propertyName) when they
    // differ. NaN counts as equal to NaN, so a NaN field does not notify forever.
    template<typename T>
    bool Set(T &storage, const T &value, const QString &propertyName)
    {
        if (equal(storage, value))
            return false;
        storage = value;
        emit PropertyChanged(propertyName);
        return true;
    }

    template<typename T>
    bool SetProperty(T &storage, const T &value, const QString &propertyName)
    {
        return Set(storage, value, propertyName);
    }

    void OnPropertyChanged(const QString &propertyName) { emit PropertyChanged(propertyName); }

signals:
    void PropertyChanged(const QString &propertyName);

private:
    template<typename T>
    static bool equal(const T &a, const T &b)
    {
        if constexpr (std::is_floating_point_v<T>) {
            return a == b || (std::isnan(a) && std::isnan(b));
        } else if constexpr (requires { a.has_value(); *a; }) {
            if (a.has_value() != b.has_value())
                return false;
            return !a.has_value() || equal(*a, *b);
        } else {
            return a == b;
        }
    }
};
