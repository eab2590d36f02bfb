// Two refusals of a null output in one function, one in another: the stale
// ByRule.txt beside it lists the first function once, without its count.
int Read(int *pValue_i, int *pOther_i) {
  if (pValue_i == nullptr)
    return 7;
  if (pOther_i == nullptr)
    return 7;
  *pValue_i = *pOther_i = 1;
  return 0;
}

int Peek(int *pValue_i) {
  if (pValue_i == nullptr)
    return 7;
  *pValue_i = 2;
  return 0;
}
