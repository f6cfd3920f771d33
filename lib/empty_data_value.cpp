/*
 * Defines the shared value that KRSendForReply's data parameters default to.
 */
#include "lib/empty_data_value.h"

cMultiParm g_mpUndef;
