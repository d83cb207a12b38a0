#pragma once
// The trading record Zaimu/TradeRecord.dat: the account header (capital, trading
// unit, cash, open amount, margin trading) and one line of ten blank-padded comma
// fields per trade (number, buy date, code and name, three buy details, sell date,
// sell detail, profit, running total).
#include "core/program_state.h"

#include <QString>
#include <QStringList>

namespace tilm {

QString TradeRecordPath(const ProgramState &state);

// True when characters 2 to 5 of field 5 of `line` read "信用取引".
bool IsAccountHeader(const QString &line);
// "資本金…円,　売買単位…円,　現金…円, 買い残…,　信用取引する|しない" from the account.
QString AccountHeaderLine(const TradingAccount &account);

// Fields 1..10 of a trade line with every blank removed.
TradeRow ParseTradeLine(const QString &line);
// A trade line as the record window writes it: fields padded to their widths,
// `number` as field 1.
QString TradeDisplayLine(const TradeRow &row, int number);

// Counts the trade lines (blank lines are no trades): TradeTable rows 1..TradeCount,
// Cash := capital + the running total of the profits, stored as field 10 of each
// row. Throws PlatformError naming a profit that is not an integer.
void CountTradeLines(TradingAccount &account, const QStringList &tradeLines, int64_t capital);

// The number (from 1) of the first line the reader refuses, 0 when it takes
// them all: an account header whose capital or trading unit is no whole number,
// or a trade line whose buy date is no date (yyyymmdd), whose sell date is
// neither 0 nor a date, or whose profit is no whole number. Blank lines are no
// trades; a first line that is no account header is left to IsAccountHeader.
// The reader, the record window and its save and sorts all judge by this.
int FirstDamagedRecordLine(const QStringList &lines);

// "<TradeRecord.dat> の 2 行目が壊れています: <line>" through the host, with what
// was or was not done (`what`, a line of its own when not empty).
void ReportDamagedRecordLine(ProgramState &state, const QStringList &lines, int lineNumber, const QString &what);

enum class TradeRecordLoad { Loaded, Missing, BadHeader };
// Reads the header into Capital, TradingUnit and MarginFactor and counts every
// trade line. A missing file, a header without "信用取引" or a line the reader
// refuses (named by file and line) is reported through the host and changes no
// account value.
TradeRecordLoad LoadTradeRecord(ProgramState &state);

// Writes the account header as line 1 of the trading record; trade lines already
// in the file stay as they are.
void SaveAccountHeader(ProgramState &state);

// The record window's view of its memo: the header kept as line 1, every trade
// line renumbered from 1 with its running total recomputed from the header's capital.
QStringList RenumberRecordLines(ProgramState &state, const QStringList &lines);

enum class RecordSort { ByStock, ByPurchaseOrSettlement };
// Flips RecordSortToggle; at 1 orders the trade lines by code and name (ByStock)
// or by sell date (ByPurchaseOrSettlement), then by buy date; at 0 by buy date.
// Ties keep their order. Each line is written anew with its former position as field 1.
// Lines holding one the reader refuses are returned as they are, the toggle
// unchanged, and the line is named through the host: written anew it would lose
// what the user has to mend.
QStringList SortRecordLines(ProgramState &state, const QStringList &lines, RecordSort sort);

// Saves the memo's lines as the trading record. Refuses, with a message through
// the host, a memo whose trade lines hold "，", whose first line is no account
// header, or holding a line the reader would refuse (named by its line); returns
// whether it saved. Nothing is written on a refusal.
bool SaveRecordLines(ProgramState &state, const QStringList &lines);

// The account report of the command line: one line per open position, then the
// two summary lines. Lines are appended to `memo` as they are made, so a sell date
// that is not a number (PlatformError) leaves the lines made so far.
void AppendAccountReport(const TradingAccount &account, QStringList &memo);

}  // namespace tilm
