#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

namespace tarvolen {

struct ResultsReport
{
    QString monthTitle;
    double monthRevenue = 0;
    int monthOrders = 0;
    int monthClients = 0;
    double totalRevenue = 0;
    int totalOrders = 0;
    int totalClients = 0;
    int closedOrders = 0;
    double averageCheque = 0;
    QString bestMonthLabel;
    double bestMonthRevenue = 0;
    QString topProject;
    double topProjectAmount = 0;
};

// "Январь" … "Декабрь" and "Янв" … "Дек", month 1..12.
QString reportMonthName(int month);
QString reportShortMonthName(int month);

// Orders newest id first, as listOrders gives them.
ResultsReport computeResultsReport(const Rows &orders, const Rows &clients, const QDateTime &now);
QCoro::Task<ResultsReport> computeResultsReport();

} // namespace tarvolen
