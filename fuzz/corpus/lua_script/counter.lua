-- Demo state-machine script: sums the table the host hands every script.
local total = 0
for _, value in ipairs(foo) do
    total = total + value
end
demo_total = total
