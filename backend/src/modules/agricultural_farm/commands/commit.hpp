#pragma once
// The frame of every farm command that writes (services/defect_register/
// commit.hpp), with the announcements of the matter's changed farm record
// (db/documents_store.hpp).
#include "modules/agricultural_farm/db/documents_store.hpp"
#include "services/defect_register/commit.hpp"
