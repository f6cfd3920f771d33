/*
 * Defines the shared value callers pass when there is no data.
 */
#include "lib/messages/empty_data_value.h"

cMultiParm g_mpUndef;
