#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// Searches of the widget tree below a widget, depth first in pre-order, each
// level in child order. Only widgets are visited: layouts, actions and other
// plain objects are not part of the visual tree.
class VisualTreeEx
{
public:
    // The first descendant that is a T and whose object name is name (any name
    // when name is empty). A widget whose name matches but whose type does not is
    // skipped, and its subtree is still searched.
    template<typename T> static T *FindVisualChildByName(QWidget *parent, const QString &name)
    {
        if (!parent)
            return nullptr;
        for (QObject *child : parent->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (!widget)
                continue;
            if (name.isEmpty() || widget->objectName() == name) {
                if (T *match = qobject_cast<T *>(widget))
                    return match;
            }
            if (T *found = FindVisualChildByName<T>(widget, name))
                return found;
        }
        return nullptr;
    }

    // Appends every descendant of startNode that is a T, in pre-order.
    template<typename T> static void FindChildren(QList<T *> &results, QWidget *startNode)
    {
        if (!startNode)
            return;
        for (QObject *child : startNode->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (!widget)
                continue;
            if (T *match = qobject_cast<T *>(widget))
                results.append(match);
            FindChildren<T>(results, widget);
        }
    }

private:
    VisualTreeEx() = default;
};
