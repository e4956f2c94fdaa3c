// The dialog manager as the add-on uses it.
#pragma once

#include "DG/Dialogs.hpp"
#include "DG/Events.hpp"
#include "DG/Geometry.hpp"
#include "DG/Items.hpp"
