// The organizer's entry point; Main takes the steps of the start.
int main()
{
    return 0;
}
