#pragma once
// "일반발골/포장작업": the general deboning station. A carcass by its tag or from the picker, a category and an item,
// the weight from the scale less the item's tare, "저장/라벨지" (save, then label) and "TAG 작업완료".
#include "deboning/DeboningStation.h"

class TfrmGeneral_StripF : public TfrmDeboningStation {
    Q_OBJECT
public:
    explicit TfrmGeneral_StripF(QWidget *owner = nullptr);
};
