#pragma once
// What the divination window shows and the search reads: the texts of its
// condition controls by object name ("Edit1" .. "Edit46") and the item index of
// each relation group (RadioGroup1 .. RadioGroup3). The window copies these in
// and out of its controls; everything else works on this form alone.
#include <QString>

#include <array>
#include <map>

namespace tilm {

struct DivinationForm {
    std::map<QString, QString> texts;  // by object name; a missing name reads ""
    std::array<int, 3> relation{};     // RadioGroup1 .. RadioGroup3

    QString text(const QString &name) const
    {
        const auto it = texts.find(name);
        return it == texts.end() ? QString() : it->second;
    }
    void set(const QString &name, const QString &value) { texts[name] = value; }
};

}  // namespace tilm
