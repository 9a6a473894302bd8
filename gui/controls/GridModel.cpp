/*
 * Row changes are ignored by default; a model tracking rows overrides both.
 */
#include "gui/controls/GridModel.h"

void GridModel::on_rows_inserted(int, int) { }

void GridModel::on_rows_removed(int, int) { }
