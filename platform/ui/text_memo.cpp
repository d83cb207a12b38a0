#include "platform/ui/text_memo.h"
