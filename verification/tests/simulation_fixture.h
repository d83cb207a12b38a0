#pragma once
// The hand-made market with the priority table filled, simulation settings and
// verification lists the test writes line by line.
#include "core/sign_priority.h"
#include "platform/textfile.h"
#include "verification/simulation.h"
#include "verification/tests/hand_made_market.h"
#include "verification/tests/simulation_setups.h"
#include "verification/verification_lines.h"

#include <QDir>
#include <QFile>
#include <map>

namespace tilm::testing {

struct Simulation : HandMadeMarket {
    QStringList buyList{kNonSort}, sellList{kNonSort};

    void SetUp() override
    {
        HandMadeMarket::SetUp();
        state.priority.SignPriorityCount = 20000;
        state.priority.SignPrioritySplit = 10000;
        FillDefaultSignPriority(state.priority);
        state.priority.TableFile = SignPriorityPath(state);  // the rule set's own, as its start leaves it
        CalcSettings &s = state.calcSettings;
        s.HoldDays = 123;
        s.ProfitPercent = 5;
        s.UsableSignLow = 10001;
        s.UsableSignHigh = 29999;
        s.SimPostMode = 0;
        s.SimInvestment = 33;
        s.SimMarginOn = 0;
        state.settings.StartDateText = QStringLiteral("20230301");
        state.settings.TodayText = QStringLiteral("20240229");
    }

    // A verification line of a stock's sign; the entry price 1000 unless given.
    void sign(TradeSide side, int stock, const QString &date, int32_t code, int32_t entry = 1000, int32_t close = 1000,
              double volume = 1000)
    {
        VerificationRow row;
        row.stock = stock;
        row.name = state.registered.StockNames[stock];
        row.code = state.registered.StockCodes[stock];
        row.sign = code;
        row.date = date;
        row.close = close;
        row.volume = volume;
        row.entry = entry;
        row.exitDate = QStringLiteral("20240301");
        (side == TradeSide::Buy ? buyList : sellList).append(VerificationLine(row, side));
    }

    void wholeCapitalSettings() { ProposeWholeCapital(state.calcSettings); }

    void writeInputs()
    {
        writeBars();
        WriteCp932Lines(VerificationListPath(state, TradeSide::Buy), buyList);
        WriteCp932Lines(VerificationListPath(state, TradeSide::Sell), sellList);
    }

    SimulationOutcome run(TradeSide side, SimModel model = SimModel::FixedAmount, const SimulationOptions &options = {})
    {
        writeInputs();
        return RunSimulation(state, SimulationRequest{side, model}, options);
    }

    QString file(const QString &fixedPart) const { return path(QStringLiteral("TilmII1") + fixedPart); }

    // Result files a run must leave as they are when it is stopped, with their bytes.
    std::map<QString, QByteArray> oldResults(const QStringList &fixedParts)
    {
        std::map<QString, QByteArray> old;
        for (const QString &part : fixedParts) {
            old[part] = "old " + part.toLatin1() + "\r\n";
            WriteFileAtomically(file(part), old[part]);
        }
        return old;
    }
    // The files as they are now (a missing one empty), and no temporary beside them.
    std::map<QString, QByteArray> results(const std::map<QString, QByteArray> &old) const
    {
        std::map<QString, QByteArray> now;
        for (const auto &[part, bytes] : old) {
            QFile f(file(part));
            now[part] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
        EXPECT_EQ(QDir(path(QString())).entryList({QStringLiteral("*.tmp*")}), QStringList());
        return now;
    }

    // The trade lines of a normal-mode memo.
    static QStringList Trades(const SimulationOutcome &o)
    {
        QStringList lines;
        for (const QString &line : o.memo) {
            if (line.isEmpty())
                break;
            lines.append(line);
        }
        return o.memo.size() > 9 ? lines : QStringList();
    }
};


}  // namespace tilm::testing
