#pragma once
// Writes a whole sample edition in the store's own formats, deterministic from a
// seed: the daily date list (and the weekly and monthly ones), Zaimu/Mei.dat with
// N ordinary stocks, the index series 998405 and 998407 and the all-stock
// average, Zaimu/Nehabaseigenhyo with the exchange's price-limit bands,
// Korsel/Allist.dat, and a bar file of every kind for every registered entry.
//
// Prices are random walks with opening gaps, limit-up and limit-down days, a few
// 1:2 splits, days without trades and stocks listed part-way through; the
// sideways line is computed as the daily input computes it. Used by tests for
// fixtures built at test time, by the demo drive and by the benchmark.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tilm {

struct SampleEditionOptions {
    QString driveRoot;                    // gets <editionName>/ and Korsel/
    QString editionName = QStringLiteral("TilmII");
    uint64_t seed = 1;
    int stocks = 60;                      // ordinary stocks
    int days = 1500;                      // positions of the daily date list
    QDate firstDay{1983, 1, 4};
    bool trialBar = false;                // the last daily position is the trial bar "nissoku"
    bool periodFiles = true;              // weekly and monthly bar files and date lists
    // The demo drive's extras: what an installed edition carries and a first day of
    // use leaves, so every button of the demo finds its file. Korsel/Allist.csv (the
    // master list's lines), Zaimu/JTEIGAKU (the simulation defaults), the texts
    // Zaimu/kaisijisetumei and kaisijisetumei2, and for `quoteDay` the day quote
    // file afdata<yymmdd>.dat and the quote sheet Korsel/Stocks.csv, each stock one
    // day on from its last bar. Files only a command makes are not written.
    bool demoFiles = false;
    QDate quoteDay;
};

// The first day of a calendar of `count` trading days whose last day is the
// last trading day on or before `last`.
QDate FirstDayEndingBy(QDate last, int count);

struct SampleEdition {
    QString rootFolder;    // <driveRoot>/<editionName>
    QString korselFolder;  // <driveRoot>/Korsel
    QStringList codes;     // registered codes 1..N+3 (entry 0 empty; the last one is "")
    int dayCount = 0;
    int weekCount = 0;
    int monthCount = 0;
};

// Throws PlatformError when a folder or file cannot be written.
SampleEdition MakeSampleEdition(const SampleEditionOptions &options);

// The 34 price-limit bands of the exchange: (upper bound, width) per line.
QStringList SamplePriceLimitLines();

}  // namespace tilm
