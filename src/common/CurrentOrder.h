/*
 * Holds the fields of one work-order line in a single program-wide instance, CurrentOrder, which
 * any file including this header reads and writes.
 */
#pragma once
// The deboning work-order line being worked on.
#include "common/Weight.h"
#include <QString>

struct TCurrentOrder {
    QString coop;
    QString mp_ymd;
    int mp_no = 0;
    int mp_seq = 0;
    int mp_seq1 = 0;
    int meat_no = 0;
    QString pum_cd;
    QString grade;
    QString grade_nm;
    QString lot_ymd_no;
    QString class_cd;
    QString item_cd;
    QString nm_cost;
    QString buy_cust_nm;
    QString butcher_nm;
    QString gakong_nm;
    int cnt_item = 0;
    Weight weg_item;
    Weight work_qty;
    QString work_yn;
    QString ds_gubun;
};

// Inline, so every translation unit shares this one object.
inline TCurrentOrder CurrentOrder;
