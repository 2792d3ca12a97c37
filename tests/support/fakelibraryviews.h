#pragma once
// What the core's fake chat library recorded, in Qt's types, for the Qt tests' comparisons.

#include "fakechatlibrary.h"

#include <QByteArray>
#include <QList>
#include <utility>

namespace hgs::testing {

// The functions called, in order.
inline QByteArrayList functionNamesOf(const FakeChatLibrary& library)
{
    QByteArrayList names;
    for (const std::string& name : library.functionNames())
        names.append(QByteArray::fromStdString(name));
    return names;
}

// The (target, text) of every DapiCommunicate call, in order.
inline QList<std::pair<QByteArray, QByteArray>> sendsOf(const FakeChatLibrary& library)
{
    QList<std::pair<QByteArray, QByteArray>> sends;
    for (const auto& [target, text] : library.sends())
        sends.append({QByteArray::fromStdString(target), QByteArray::fromStdString(text)});
    return sends;
}

// A call's texts.
inline QByteArrayList textsOf(const BridgeCall& call)
{
    QByteArrayList texts;
    for (const std::string& text : call.texts)
        texts.append(QByteArray::fromStdString(text));
    return texts;
}

} // namespace hgs::testing
