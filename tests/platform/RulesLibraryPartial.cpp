// A rules library that lacks two entry points, for the loader's error.
extern "C" {
__attribute__((visibility("default"))) int put_height(int, const char*)
{
    return 0;
}
__attribute__((visibility("default"))) char* is_over(const char*)
{
    return nullptr;
}
}
