// A 32-bit Windows library that loads but is no chat library: none of the six functions.

#define OTHER_API extern "C" __declspec(dllexport)

OTHER_API int __stdcall OtherFunction(int value)
{
    return value + 1;
}
